#include "driver/start_settings.h"

#include <string>

#include "platform/cp852.h"

namespace rz::driver {
namespace {

// An argument (UTF-8) as the system's text; one that is no UTF-8 or holds a
// character code page 852 lacks is taken byte for byte, as file names are.
std::string cp852_of_argument(const std::string& arg) {
  std::string text;
  return platform::utf8_to_cp852(arg, text) ? text : arg;
}

}  // namespace

run::RunSettings settings_of(const Options& o) {
  run::RunSettings s;
  s.unattended = o.unattended;
  if (o.control_dir) s.control_dir = cp852_of_argument(*o.control_dir);
  if (o.empty_invoices) s.empty_invoices = *o.empty_invoices ? 'I' : 'N';
  if (o.mark) s.mark = *o.mark ? 'I' : 'N';
  if (o.log_dir) s.log_dir = cp852_of_argument(*o.log_dir);
  if (o.apply_review) s.review_file = cp852_of_argument(*o.apply_review);
  s.detailed = o.detailed;
  return s;
}

Work work_of(const Options& o) {
  if (o.apply_review) return o.dry_run ? Work::apply_review_trial : Work::apply_review;
  if (!o.undo) return o.dry_run ? Work::preview : Work::prepare;
  return o.dry_run ? Work::undo_trial : Work::undo;
}

}  // namespace rz::driver
