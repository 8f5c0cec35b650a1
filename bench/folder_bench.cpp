// Preparing one data folder: the whole preparation a start-up batch file
// gets for a folder it names (invoice check, extension, index re-creation and
// address split of I_TVEVO and I_PARTN, marking of invoiced customers), on
// the headless screen or on the real terminal, timed round by round on a
// fresh copy of the folder.
//
//   folder_bench --headless|--terminal [--detailed] [--backup] [--rounds N]
//                [--work DIR] [--figures FILE] SOURCE_FOLDER
//
// --detailed splits the addresses in detail, as the program's --detailed.
// --backup makes the backups a run makes by default (the program's run
// without --no-backup): the folder's files saved before the first change,
// the manifest kept while the run works and completed at its end; without
// it the preparation alone is measured.
//
// SOURCE_FOLDER is a host folder holding a company's tables (a sample
// installation's c:/ORTEX/CEG1, say). Everything happens inside the work
// folder (a fresh temporary one by default), laid out as a DOSDRIVES folder
// whose "c:" is drive C:
//
//   C:\TQEXE\BENCH.BAT     SET CLP_PATH=C:\DATA\<folder name>
//   C:\DATA\<name>\        a fresh copy of SOURCE_FOLDER for every round
//   C:\RIREZODO\           the current directory, with the progress log
//
// The marking question is answered "I" by a scripted key: on the headless
// device through its key script, on the terminal through a thin layer over
// the terminal device that hands out the answer while every output still
// goes to the terminal. Any other question ends the bench with an error.
//
// Prints wall and processor time per round, and the best of them, records
// per second (customer and partner records of the source tables), and the
// process's peak resident memory. --figures also writes them to a file, as
// key=value lines after the printed report in "# " lines. A work folder
// given with --work holds the last round's result afterwards; a temporary
// one is removed.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/public_space_types.h"
#include "discovery/batch_processing.h"
#include "run/progress_log.h"
#include "run/run.h"
#include "platform/console_device.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "platform/testing.h"
#include "support/scripted_error_prompt.h"
#include "tables/workspace.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  bool terminal = false;
  bool mode_given = false;
  bool detailed = false;
  bool backup = false;
  int rounds = 3;
  fs::path work;
  fs::path figures;
  fs::path source;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: folder_bench --headless|--terminal [--detailed] [--backup] [--rounds N] [--work DIR] "
               "[--figures FILE] SOURCE_FOLDER\n");
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--headless" || a == "--terminal") {
      o.terminal = a == "--terminal";
      o.mode_given = true;
    } else if (a == "--detailed") {
      o.detailed = true;
    } else if (a == "--backup") {
      o.backup = true;
    } else if (a == "--rounds" && has_value) {
      o.rounds = std::atoi(argv[++i]);
    } else if (a == "--work" && has_value) {
      o.work = argv[++i];
    } else if (a == "--figures" && has_value) {
      o.figures = argv[++i];
    } else if (!a.empty() && a[0] != '-' && o.source.empty()) {
      o.source = a;
    } else {
      usage();
    }
  }
  if (!o.mode_given || o.source.empty() || o.rounds < 1) usage();
  return o;
}

// Processor time (user and system, every thread) and peak resident memory
// of this process.
struct Usage {
  double cpu_s;
  long maxrss_kb;
};
Usage usage_now() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const auto secs = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
  };
  return {secs(ru.ru_utime) + secs(ru.ru_stime), ru.ru_maxrss};
}

// The terminal device with the answers to the questions given in advance:
// keys come from the script, everything else is the terminal's. A wait for
// a key beyond the script would wait for a person, so it fails instead.
class AnsweringDevice final : public rz::platform::ConsoleDevice {
 public:
  explicit AnsweringDevice(rz::platform::ConsoleDevice& real) : real_(real) {}
  void push_key(int code) { keys_.push_back(code); }
  std::size_t keys_left() const { return keys_.size(); }

  int rows() const override { return real_.rows(); }
  int cols() const override { return real_.cols(); }
  bool set_size(int r, int c) override { return real_.set_size(r, c); }
  void read_cells(rz::platform::Cell* cells, int r, int c) override { real_.read_cells(cells, r, c); }
  void write_cells(int top, int left, int bottom, int right,
                   const rz::platform::Cell* cells) override {
    real_.write_cells(top, left, bottom, right, cells);
  }
  void set_cursor(int row, int col, int shape) override { real_.set_cursor(row, col, shape); }
  void flush() override { real_.flush(); }
  int poll_key() override {
    if (keys_.empty()) return 0;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void wait_input(int ms) override {
    if (!keys_.empty()) return;
    if (ms < 0) throw std::runtime_error("a question came that the bench has no answer for");
    real_.wait_input(ms);
  }
  bool cancel_requested() override { return real_.cancel_requested(); }
  void tone(int freq, std::int64_t ms) override { real_.tone(freq, ms); }
  std::int64_t clock_ms() override { return real_.clock_ms(); }
  bool real_time() const override { return real_.real_time(); }
  void restore() override { real_.restore(); }

 private:
  rz::platform::ConsoleDevice& real_;
  std::deque<int> keys_;
};

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Records of a table of the folder, 0 when it is missing.
std::uint32_t record_count(rz::tables::Workspace& db, const std::string& path) {
  if (!rz::platform::file_exists(path)) return 0;
  db.DBSELECTAREA(0);
  if (!db.DBUSEAREA(false, path, "COUNTED", false, true)) return 0;
  const std::uint32_t n = db.LASTREC();
  db.DBCLOSEAREA();
  return n;
}

// What a sound preparation leaves: the address fields in both tables and
// invoiced customers marked. An empty text when all is there.
std::string check_result(rz::tables::Workspace& db, const std::string& folder, bool has_partners) {
  db.DBSELECTAREA(0);
  if (!db.DBUSEAREA(false, folder + "\\I_TVEVO.DBF", "CHECKED", false, true))
    return "the customer table does not open";
  int marked = 0;
  const bool extended = db.FIELDPOS("S_KTNEV") > 0 && db.FIELDPOS("S_KERUL") > 0;
  if (extended) {
    db.DBEVAL([&] {
      if (db.FIELDGET("S_KERUL").text.starts_with("* ")) ++marked;
    });
  }
  db.DBCLOSEAREA();
  if (!extended) return "the customer table was not extended";
  if (marked == 0) return "no customer was marked";
  if (has_partners) {
    db.DBSELECTAREA(0);
    if (!db.DBUSEAREA(false, folder + "\\I_PARTN.DBF", "CHECKED", false, true))
      return "the partner table does not open";
    const bool partners_extended = db.FIELDPOS("R_KTNEV") > 0;
    db.DBCLOSEAREA();
    if (!partners_extended) return "the partner table was not extended";
  }
  return {};
}

struct Round {
  double wall_s;
  double cpu_s;
};

// The rounds on one screen. `keys` is the screen's device or what hands it
// keys: the marking question's answer is scripted there.
template <class Keys>
std::vector<Round> run_rounds(const Options& o, const fs::path& work, rz::console::Screen& screen,
                              Keys& keys, std::uint32_t& customers, std::uint32_t& partners) {
  rz::test::ScriptedErrorPrompt errors;
  rz::tables::Workspace db(errors);
  screen.SETMODE(25, 80);
  screen.SCROLL();
  screen.DISPBOX(2, 0, 2, 79, 2);
  screen.DISPBOX(23, 0, 23, 79, 2);

  const std::string name = upper(o.source.filename().string());
  const fs::path copy = work / "c:" / "DATA" / name;
  const std::string folder = "C:\\DATA\\" + name;
  std::vector<Round> rounds;
  for (int i = 0; i < o.rounds; ++i) {
    fs::remove_all(copy);
    fs::create_directories(copy.parent_path());
    fs::copy(o.source, copy, fs::copy_options::recursive);
    customers = record_count(db, folder + "\\I_TVEVO.DBF");
    partners = record_count(db, folder + "\\I_PARTN.DBF");
    keys.push_key('I');

    // A run of its own each round: its backups know nothing of the last.
    rz::run::Run run(screen, errors, db);
    run.backups.set_enabled(o.backup);
    run.settings.detailed = o.detailed;
    const rz::conversion::PublicSpaceTable AKTJELLEG = rz::conversion::FKOZTERULETEK();
    rz::run::create_log(run, "C:\\RIREZODO\\BENCH.LOG");
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = usage_now().cpu_s;
    const bool prepared = rz::discovery::FKONVERTAL(run, "BENCH.BAT", "C:\\TQEXE", AKTJELLEG);
    // The manifests record what the run left, as at the program's end.
    if (o.backup) run.backups.finish();
    const double cpu = usage_now().cpu_s - cpu_start;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rz::run::close_log(run);

    if (!prepared)
      throw std::runtime_error("the folder was not prepared (see " +
                               (work / "c:" / "RIREZODO" / "BENCH.LOG").string() + ")");
    if (keys.keys_left() != 0) throw std::runtime_error("the marking question was not asked");
    if (!errors.asked.empty())
      throw std::runtime_error("a table operation failed: " + errors.asked.front().text());
    if (const std::string problem = check_result(db, folder, partners > 0); !problem.empty())
      throw std::runtime_error(problem);
    if (o.backup && run.backups.backup_dirs().size() != 1)
      throw std::runtime_error("the folder's backup was not made");
    rounds.push_back({wall, cpu});
  }
  return rounds;
}

void write_work_folder(const fs::path& work, const fs::path& source) {
  const std::string name = upper(source.filename().string());
  fs::create_directories(work / "c:" / "RIREZODO");
  fs::create_directories(work / "c:" / "TQEXE");
  std::ofstream bat(work / "c:" / "TQEXE" / "BENCH.BAT", std::ios::binary);
  bat << "@ECHO OFF\r\nSET CLP_PATH=C:\\DATA\\" << name << "\r\nORTEX.EXE\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (!fs::is_directory(o.source)) {
    std::fprintf(stderr, "folder_bench: no folder %s\n", o.source.c_str());
    return 2;
  }
  const fs::path work = !o.work.empty() ? o.work
                                        : fs::temp_directory_path() /
                                              ("rzfolder-" + std::to_string(std::random_device{}()));
  fs::remove_all(work);
  write_work_folder(work, o.source);
  std::string error;
  if (!rz::platform::testing::set_drives({{'C', (work / "c:").string()}}, 'C', "\\RIREZODO", &error)) {
    std::fprintf(stderr, "folder_bench: %s\n", error.c_str());
    return 1;
  }

  const long rss_before_kb = usage_now().maxrss_kb;
  std::uint32_t customers = 0, partners = 0;
  std::vector<Round> rounds;
  std::string failure;
  try {
    if (o.terminal) {
      auto terminal = rz::platform::open_system_console(error);
      if (!terminal) {
        std::fprintf(stderr, "folder_bench: %s\n", error.c_str());
        return 1;
      }
      AnsweringDevice device(*terminal);
      {
        rz::console::Screen screen(device);
        try {
          rounds = run_rounds(o, work, screen, device, customers, partners);
        } catch (...) {
          screen.shutdown();
          terminal->restore();
          throw;
        }
        screen.shutdown();
      }
      terminal->restore();
    } else {
      rz::platform::HeadlessDevice device;
      rz::console::Screen screen(device);
      rounds = run_rounds(o, work, screen, device, customers, partners);
    }
  } catch (const rz::console::Cancelled&) {
    failure = "cancelled";
  } catch (const rz::ProgramExit& e) {
    failure = "the program ended with code " + std::to_string(e.code);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  rz::platform::testing::reset_drives();
  if (!failure.empty()) {
    std::fprintf(stderr, "folder_bench: %s\n", failure.c_str());
    return 1;
  }

  const char* mode = o.terminal ? "terminal" : "headless";
  const double records = static_cast<double>(customers) + partners;
  Round best = rounds.front();
  for (const Round& r : rounds) {
    if (r.wall_s < best.wall_s) best.wall_s = r.wall_s;
    if (r.cpu_s < best.cpu_s) best.cpu_s = r.cpu_s;
  }
  const Usage end = usage_now();
  const double maxrss_mb = static_cast<double>(end.maxrss_kb) / 1024.0;
  std::string report;
  const auto line = [&report](const char* format, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    report += buf;
    report += '\n';
  };
  line("%s%s%s: %s, %u customers + %u partners", mode, o.detailed ? ", detailed split" : "",
       o.backup ? ", with backups" : "", o.source.c_str(), customers, partners);
  for (std::size_t i = 0; i < rounds.size(); ++i)
    line("  round %zu: %.3f s wall, %.3f s cpu", i + 1, rounds[i].wall_s, rounds[i].cpu_s);
  line("  best: %.3f s wall (%.0f records/s), %.3f s cpu (%.0f records/s)", best.wall_s,
       records / best.wall_s, best.cpu_s, records / best.cpu_s);
  line("  peak memory: %.1f MB (%.1f MB before the first round)", maxrss_mb,
       static_cast<double>(rss_before_kb) / 1024.0);
  std::fputs(report.c_str(), stdout);
  if (!o.figures.empty()) {
    // The report goes along as comment lines: on the terminal, standard
    // output is the screen.
    std::ofstream f(o.figures);
    for (std::size_t at = 0; at < report.size();) {
      const std::size_t nl = report.find('\n', at);
      f << "# " << report.substr(at, nl - at) << '\n';
      at = nl + 1;
    }
    f << "mode=" << mode << "\ncustomers=" << customers << "\npartners=" << partners
      << "\nrounds=" << rounds.size() << "\nwall_s=" << best.wall_s << "\ncpu_s=" << best.cpu_s
      << "\nrecords_per_s=" << records / best.wall_s << "\nmaxrss_mb=" << maxrss_mb << "\n";
    if (!f) {
      std::fprintf(stderr, "folder_bench: cannot write %s\n", o.figures.c_str());
      return 1;
    }
  }
  if (o.work.empty()) fs::remove_all(work);
  return 0;
}
