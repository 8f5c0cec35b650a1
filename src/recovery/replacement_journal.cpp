#include "recovery/replacement_journal.h"

#include "recovery/backup_set.h"
#include "base/cp852_text.h"
#include "base/path_join.h"
#include "base/sha256.h"
#include "base/text_rules.h"
#include "recovery/checksum.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/clock.h"
#include "platform/fs.h"

// The journal is a few lines of text, the last one a checksum of the lines
// before it, so a torn journal reads as no journal at all:
//   RIREZODO NAPLO 2            (NAPLO 1: the first format, whose
//                               checksums are summed byte by byte)
//   TABLA I_TVEVO
//   ALLAPOT STAGING            (or COMMIT)
//   CSERE|tvevo.dbf|I_TVEVO.dbf|4711|0123456789abcdef   (COMMIT only; '|'
//                                      is in no file name)
//   VEGE 0123456789abcdef

namespace rz::recovery {
namespace {

constexpr std::string_view kHeader = "RIREZODO NAPLO 2";
constexpr std::string_view kFirstFormatHeader = "RIREZODO NAPLO 1";

// The checksums of a journal: in lanes (this format) or byte by byte (the
// first format, still settled when a run of an earlier version left one).
enum class Format { first, lanes };

template <typename F>
auto with_checksum(Format format, F&& f) {
  if (format == Format::first) {
    ByteChecksum sum;
    return f(sum);
  }
  Checksum sum;
  return f(sum);
}

constexpr const char* kStagedTable = "tvevo.dbf";

std::string dir_itself(std::string_view dir) { return dir.empty() ? std::string(".") : std::string(dir); }

std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The journal's last line: the checksum of the lines before it.
std::string closing_line(std::string_view lines, Format format) {
  const Digest d = with_checksum(format, [lines](auto& sum) {
    sum.add(lines.data(), lines.size());
    return sum.digest();
  });
  return "VEGE " + hex(d.hash) + "\r\n";
}

// The journal's checksum of a file and, when `sha` is given, its SHA-256
// for the backup's record, in one read.
std::optional<Digest> digest_of_file(const std::string& path, Format format, Sha256* sha = nullptr) {
  platform::OpenResult r = platform::open_file(path, platform::Share::shared, platform::Access::read_only);
  if (!r.file) return std::nullopt;
  return with_checksum(format, [&r, sha](auto& sum) -> std::optional<Digest> {
    std::string buf(std::size_t{1} << 18, '\0');
    for (std::uint64_t at = 0;; at += buf.size()) {
      const std::size_t got = r.file->read_at(at, buf.data(), buf.size());
      sum.add(buf.data(), got);
      if (sha != nullptr) sha->update(buf.data(), got);
      if (got < buf.size()) {
        if (r.file->last_error() != 0) return std::nullopt;
        break;
      }
    }
    return sum.digest();
  });
}

// Writes the journal with its closing checksum and flushes it and the
// folder.
int write_journal(std::string_view dir, std::string body) {
  body += closing_line(body, Format::lanes);
  platform::OpenResult r = platform::create_file(join_path(dir, kJournalFile), platform::Share::exclusive);
  if (!r.file) return r.error;
  int err = 0;
  if (r.file->write_at(0, body.data(), body.size()) != body.size()) err = r.file->last_error();
  if (err == 0) err = r.file->sync();
  if (int c = r.file->close(); err == 0) err = c;
  if (err == 0) err = platform::flush_dir(dir_itself(dir));
  return err;
}

std::string journal_head(std::string_view table, std::string_view state) {
  return std::string(kHeader) + "\r\nTABLA " + std::string(table) + "\r\nALLAPOT " + std::string(state) + "\r\n";
}

struct Entry {
  Replacement r;
  Digest digest;
};

struct Journal {
  Format format = Format::lanes;
  std::string table;
  bool committed = false;
  std::vector<Entry> entries;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return {};  // a torn last line
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = line.find('|', at);
    out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

// The journal as written, or nothing when it is torn or not ours.
std::optional<Journal> read_journal(const std::string& text) {
  Journal j;
  if (text.starts_with(kFirstFormatHeader)) j.format = Format::first;
  const std::size_t last = text.rfind("VEGE ");
  if (last == std::string::npos) return std::nullopt;
  if (text.substr(last) != closing_line(std::string_view(text).substr(0, last), j.format)) return std::nullopt;
  const std::vector<std::string> lines = lines_of(text.substr(0, last));
  const std::string_view header = j.format == Format::first ? kFirstFormatHeader : kHeader;
  if (lines.size() < 3 || lines[0] != header || !lines[1].starts_with("TABLA ")) return std::nullopt;
  j.table = lines[1].substr(6);
  if (lines[2] == "ALLAPOT COMMIT") {
    j.committed = true;
  } else if (lines[2] != "ALLAPOT STAGING") {
    return std::nullopt;
  }
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::vector<std::string> w = fields_of(lines[i]);
    if (w.size() != 5 || w[0] != "CSERE") return std::nullopt;
    Entry e{{w[1], w[2]}, {}};
    try {
      e.digest.size = std::stoull(w[3]);
      e.digest.hash = std::stoull(w[4], nullptr, 16);
    } catch (...) {
      return std::nullopt;
    }
    j.entries.push_back(std::move(e));
  }
  return j;
}

void erase_if_there(const std::string& path) {
  if (platform::file_exists(path)) platform::erase_file(path);
}

// Everything staged goes, then the journal: the user's files stay as they
// are.
void undo_staging(std::string_view dir) {
  erase_staged_files(dir);
  platform::erase_leftover_temp_files(dir_itself(dir));
  platform::flush_dir(dir_itself(dir));
  journal_erase(dir);
}

}  // namespace

int journal_staging(std::string_view dir, std::string_view table) {
  if (platform::file_exists(join_path(dir, kJournalFile))) return platform::kErrFileExists;
  return write_journal(dir, journal_head(table, "STAGING"));
}

int journal_commit(std::string_view dir, std::string_view table, const std::vector<Replacement>& replacements) {
  std::string body = journal_head(table, "COMMIT");
  std::vector<recovery::Replacing> recorded;
  for (const Replacement& r : replacements) {
    // The staged file reaches the disk before the journal names it.
    const std::string staged = join_path(dir, r.staged);
    {
      platform::OpenResult f = platform::open_file(staged, platform::Share::exclusive, platform::Access::read_write);
      if (!f.file) return f.error;
      if (int err = f.file->sync(); err != 0) return err;
      if (int err = f.file->close(); err != 0) return err;
    }
    // Read once, flushed and closed: both checksums are of the bytes on
    // the disk.
    Sha256 sha;
    const std::optional<Digest> d = digest_of_file(staged, Format::lanes, &sha);
    if (!d) return platform::kErrAccessDenied;
    body += "CSERE|" + r.staged + "|" + r.target + "|" + std::to_string(d->size) + "|" + hex(d->hash) + "\r\n";
    recorded.push_back({join_path(dir, r.target), staged, d->size, sha.hex()});
  }
  if (int err = platform::flush_dir(dir_itself(dir)); err != 0) return err;
  // The run's backup records what each file is to get before the journal
  // lets any replacement happen (a crash from here on may finish them).
  if (int err = recovery::record_replacing(recorded); err != 0) return err;
  return write_journal(dir, body);
}

int journal_erase(std::string_view dir) {
  const std::string path = join_path(dir, kJournalFile);
  if (!platform::file_exists(path)) return 0;
  if (int err = platform::erase_file(path); err != 0) return err;
  return platform::flush_dir(dir_itself(dir));
}

void erase_staged_files(std::string_view dir) {
  erase_if_there(join_path(dir, kStagedTable));
  // "tvevo" and a number: the staged index files.
  for (const platform::DirEntry& e : platform::list_dir(join_path(dir, "tvevo*.ntx"), false)) {
    const std::string name = ascii_lower(e.name);
    const std::string_view number = std::string_view(name).substr(5, name.size() - 9);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) continue;
    erase_if_there(join_path(dir, e.name));
  }
}

int put_in_place(const std::string& staged, const std::string& target) {
  int err = platform::replace_file(staged, target);
  if (err != 0) {
    platform::sleep_ms(200);
    err = platform::replace_file(staged, target);
  }
  return err;
}

Settlement settle_journal(std::string_view dir) {
  Settlement s;
  const std::string path = join_path(dir, kJournalFile);
  if (!platform::file_exists(path)) return s;
  std::string text;
  platform::read_file(path, text);
  const std::optional<Journal> j = read_journal(text);
  if (j) s.table = j->table;

  // Finished only when every replacement can be made from a whole staged
  // file, or was made already: its target holds what was staged, or a
  // later one is still to be made (they are made in order, so a table may
  // have been changed since it was put in place).
  std::vector<const Entry*> pending;
  bool whole = j && j->committed;
  if (whole) {
    bool later_pending = false;
    for (auto e = j->entries.rbegin(); whole && e != j->entries.rend(); ++e) {
      const std::string staged = join_path(dir, e->r.staged);
      if (platform::file_exists(staged)) {
        whole = digest_of_file(staged, j->format) == e->digest;
        pending.insert(pending.begin(), &*e);
        later_pending = true;
      } else {
        whole = later_pending || digest_of_file(join_path(dir, e->r.target), j->format) == e->digest;
      }
    }
  }
  if (!whole) {
    undo_staging(dir);
    s.how = Settled::undone;
    return s;
  }
  for (const Entry* e : pending) {
    if (put_in_place(join_path(dir, e->r.staged), join_path(dir, e->r.target)) != 0) {
      s.how = Settled::stuck;
      return s;
    }
  }
  undo_staging(dir);  // nothing staged is left but the leftovers
  s.how = Settled::finished;
  return s;
}

}  // namespace rz::recovery
