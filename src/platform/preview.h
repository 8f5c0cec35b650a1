// A preview run: the whole run executes, but nothing below the drives is
// changed. While a preview is on, every change (write, create, cut, rename,
// erase, new directory) is made on private copies in a folder of its own
// outside the drives, and every read, existence check, time stamp and
// listing sees those copies (an erased file is gone, a written one shows
// its new contents). Only the files named when the preview starts are the
// real ones. Free space and run locks are those of the real drives.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rz::platform {

class Preview {
 public:
  // Ends the preview: the private folder and everything in it is removed.
  // Files opened during the preview must be closed first.
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // The host folder that holds the private copies (for tests).
  const std::string& folder() const { return folder_; }

 private:
  friend std::unique_ptr<Preview> start_preview(const std::vector<std::string>&, std::string&);
  explicit Preview(std::string folder) : folder_(std::move(folder)) {}
  std::string folder_;
};

// Starts a preview; `real_files` (Windows paths) stay real: the preview's
// own log and report. Null with a message (UTF-8) when the private folder
// cannot be made or a preview is already on.
std::unique_ptr<Preview> start_preview(const std::vector<std::string>& real_files, std::string& error);

// True while a preview is on.
bool preview_on();

}  // namespace rz::platform
