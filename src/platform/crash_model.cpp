// The file side of the simulated crash (fs.h, Fault::crash): what each file
// written while a crash is armed held at its last flush, so that the crash
// can give it back.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/fault_points.h"

namespace rz::platform::detail {
namespace {

// The unflushed writes of one file: its length at the last flush and the
// bytes each write since then overwrote, oldest first.
struct Unflushed {
  bool written = false;
  std::uint64_t flushed_length = 0;
  struct Overwritten {
    std::uint64_t offset;
    std::string bytes;
  };
  std::vector<Overwritten> undo;
  std::set<File*> handles;  // open handles of the file (the real ones)
};

struct Registry {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<Unflushed>> by_host;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Host names compare as the file system does.
std::string key_of(const std::string& host) {
#ifdef _WIN32
  std::string k = host;
  for (char& c : k) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return k;
#else
  return host;
#endif
}

std::shared_ptr<Unflushed> entry_for(const std::string& host) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  auto& e = r.by_host[key_of(host)];
  if (!e) e = std::make_shared<Unflushed>();
  return e;
}

// Gives the file the contents it had at its last flush.
void undo(Unflushed& u, File& f) {
  for (auto it = u.undo.rbegin(); it != u.undo.rend(); ++it)
    f.write_at(it->offset, it->bytes.data(), it->bytes.size());
  f.truncate(u.flushed_length);
}

class TrackedFile final : public File {
 public:
  TrackedFile(std::unique_ptr<File> inner, std::shared_ptr<Unflushed> u)
      : inner_(std::move(inner)), u_(std::move(u)) {
    std::lock_guard lock(registry().mu);
    u_->handles.insert(inner_.get());
  }
  ~TrackedFile() override { close(); }

  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    return inner_->read_at(offset, buf, n);
  }
  std::size_t write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (crash_point()) {
      refused_ = kErrWriteFault;
      return 0;
    }
    remember(offset, n);
    return inner_->write_at(offset, buf, n);
  }
  std::uint64_t length() override { return inner_->length(); }
  int truncate(std::uint64_t length) override {
    if (crash_point()) return refused_ = kErrWriteFault;
    const std::uint64_t now = inner_->length();
    if (length < now) remember(length, static_cast<std::size_t>(now - length));
    else remember(now, 0);
    return inner_->truncate(length);
  }
  int sync() override {
    if (crash_point()) return refused_ = kErrWriteFault;
    const int err = inner_->sync();
    if (err == 0) {
      std::lock_guard lock(registry().mu);
      u_->written = false;
      u_->undo.clear();
    }
    return err;
  }
  int lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return inner_->lock(offset, length, exclusive);
  }
  int try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return inner_->try_lock(offset, length, exclusive);
  }
  int unlock(std::uint64_t offset, std::uint64_t length) override { return inner_->unlock(offset, length); }
  int close() override {
    {
      std::lock_guard lock(registry().mu);
      u_->handles.erase(inner_.get());
    }
    return inner_->close();
  }
  int last_error() const override { return refused_ != 0 ? refused_ : inner_->last_error(); }

 private:
  // Keeps what a write of n bytes at `offset` is about to overwrite.
  void remember(std::uint64_t offset, std::size_t n) {
    const std::uint64_t now = inner_->length();
    Unflushed::Overwritten o{offset, {}};
    if (offset < now) {
      o.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(n, now - offset)));
      o.bytes.resize(inner_->read_at(offset, o.bytes.data(), o.bytes.size()));
    }
    std::lock_guard lock(registry().mu);
    if (!u_->written) {
      u_->written = true;
      u_->flushed_length = now;
    }
    if (!o.bytes.empty()) u_->undo.push_back(std::move(o));
  }

  std::unique_ptr<File> inner_;
  std::shared_ptr<Unflushed> u_;
  int refused_ = 0;
};

}  // namespace

std::unique_ptr<File> crash_tracked(std::unique_ptr<File> file, const std::string& host) {
  if (!file || !crash_armed()) return file;
  return std::make_unique<TrackedFile>(std::move(file), entry_for(host));
}

void crash_flushed(const std::string& host) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  auto it = r.by_host.find(key_of(host));
  if (it == r.by_host.end()) return;
  it->second->written = false;
  it->second->undo.clear();
}

void crash_renamed(const std::string& from, const std::string& to) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  auto it = r.by_host.find(key_of(from));
  std::shared_ptr<Unflushed> moved;
  if (it != r.by_host.end()) {
    moved = it->second;
    r.by_host.erase(it);
  }
  r.by_host.erase(key_of(to));
  if (moved) r.by_host[key_of(to)] = moved;
}

void crash_erased(const std::string& host) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.by_host.erase(key_of(host));
}

void crash_undo_unflushed() {
  Registry& r = registry();
  std::map<std::string, std::shared_ptr<Unflushed>> files;
  {
    std::lock_guard lock(r.mu);
    files = r.by_host;
  }
  for (auto& [host, u] : files) {
    if (!u->written) continue;
    // Through a handle the program still holds when there is one (a share
    // mode may keep other opens out), else through a handle of its own.
    File* f = u->handles.empty() ? nullptr : *u->handles.begin();
    std::unique_ptr<File> own;
    if (f == nullptr) {
      own = open_for_undo(host);
      f = own.get();
    }
    if (f != nullptr) undo(*u, *f);
    u->written = false;
    u->undo.clear();
  }
}

void crash_forget_files() {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.by_host.clear();
}

}  // namespace rz::platform::detail
