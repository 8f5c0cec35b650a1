// Index files of a work area. Until the index file layer is in, an area has
// no open index files; opening or creating one is refused outright.
#include <stdexcept>

#include "tables/area_index.h"
#include "tables/work_area.h"

namespace rz::tables {



namespace {
[[noreturn]] void unavailable() { throw std::logic_error("index files are not available yet"); }
}  // namespace

bool WorkArea::has_order() const { return false; }
void WorkArea::before_change() {}
void WorkArea::update_indexes() {}
void WorkArea::flush_indexes() {}
void WorkArea::close_indexes() { indexes_.clear(); }
void WorkArea::ordered_top() { natural_top(); }
void WorkArea::ordered_bottom() { natural_bottom(); }
void WorkArea::ordered_skip(long n) { natural_skip(n); }
void WorkArea::rebuild_indexes() {}
std::string WorkArea::index_key() const { return {}; }
void WorkArea::index_clear() { write_back(); }
void WorkArea::index_open(std::string_view) { unavailable(); }
bool WorkArea::seek(const Value&, bool) { unavailable(); }
bool WorkArea::create_index(std::string_view, std::string_view) { unavailable(); }
std::uint32_t WorkArea::last_rec(const Value&) { unavailable(); }

}  // namespace rz::tables
