#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "conversion/invoice_marking.h"

#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "console/question_window.h"
#include "console/screen.h"
#include "console/window.h"
#include "base/number_format.h"
#include "base/text_rules.h"
#include "conversion/address_report.h"
#include "run/run.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

using tables::Workspace;

constexpr std::string_view kMark = "* ";

// "Számlázási érintettség ellenőrzése ... Mehet? (I/N)"
constexpr std::string_view kQuestion =
    "Számlázási érintettség ellenőrzése ... Mehet? (I/N)"_cp852;

// The question window; true when the answer is "I" (not left with Esc).
// The answer is noted for the summary with the folder it was given for.
bool ask(run::Run& run) {
  std::string answer = " ";
  bool answered = true;
  if (run.settings.unattended) {
    answer = std::string(1, run.settings.mark);
  } else {
    console::Windows windows = run.windows();
    answered = console::ask_yes_no(run.screen, windows, {10, 12, 13, 72, {std::string(kQuestion)}}, "K", answer);
  }
  run.summary.answers.push_back(current_folder() + ": " + std::string(kQuestion) + " " +
                                (answered ? answer : std::string("Esc")));
  return answered && answer == "I";
}

// While it lives, the seeks in "szamf" keep the invoice index's read lock
// from one to the next (let go and taken anew every 20 ms at the latest, so
// the invoicing application's writers wait no longer than that).
class InvoiceSeekRun {
 public:
  explicit InvoiceSeekRun(Workspace& db) : db_(db) {
    db_.in_area("szamf", [&] { db_.begin_seek_run(); });
  }
  ~InvoiceSeekRun() {
    // On the way out after an error the area may be gone: closing the index
    // has let go of the lock then.
    if (db_.area_of("szamf") != 0) db_.in_area("szamf", [&] { db_.end_seek_run(); });
  }
  InvoiceSeekRun(const InvoiceSeekRun&) = delete;
  InvoiceSeekRun& operator=(const InvoiceSeekRun&) = delete;

 private:
  Workspace& db_;
};

// Marks the customers of "tvevo" found in "szamf"; returns how many were
// found, marked now or on an earlier run.
int mark_customers(Workspace& db) {
  int count = 0;
  db.DBSELECTAREA("tvevo");
  // Field positions looked up once for the whole table.
  const int code = db.FIELDPOS("S_VEVOS");
  const int mark = db.FIELDPOS("S_KERUL");
  InvoiceSeekRun seeks(db);
  db.DBGOTOP();
  while (!db.EOF_()) {
    const std::string key = invoice_seek_key(db.FIELDGET(code).number);
    const bool found = db.in_area("szamf", [&] { return db.DBSEEK(Value::Text(key)); });
    if (found) {
      const std::string old = db.FIELDGET(mark).text;
      // A mark from an earlier run ("*" and blanks, or "* " and more) stays
      // as it is: marks never pile up.
      if (!old.starts_with(kMark)) {
        db.FIELDPUT(mark, Value::Text(std::string(kMark) + std::string(RTRIM(old))));
      }
      ++count;
    }
    db.DBSKIP(1);
  }
  return count;
}

}  // namespace

std::string invoice_seek_key(double customer_code) {
  return "K" + format_number(customer_code, 4, 0);
}

void FERINTETTSEG(run::Run& run) {
  CallFrame frame("FERINTETTSEG");
  Workspace& db = run.db;
  int count = 0;
  std::string customers;  // the table's path while its marking is recorded
  const auto not_marked = [&run](const std::string& reason) {
    run.summary.note_table_left(current_folder() + " I_TVEVO", reason);
  };
  if (ask(run)) {
    if (db.area_of("tvevo") == 0 || db.context("tvevo")->field_index("S_KERUL") < 0 ||
        db.context("tvevo")->field_index("S_VEVOS") < 0) {
      run.FTCMOZI("I_TVEVO.DBF-ben nincs S_VEVOS vagy S_KERUL mező, a jelölés kimarad!!"_cp852);
      not_marked("nincs S_VEVOS vagy S_KERUL mező, a jelölés kimaradt"_cp852);
    } else {
      db.DBSELECTAREA(0);
      if (db.DBUSEAREA(false, "i_szamf", "szamf", true, false)) {
        db.ORDLISTADD("i_szamfv");
        if (!db.INDEXKEY().empty()) {
          // The marks are written into the table in place: the run's backup
          // knows it before the first one, so an undo takes the table as
          // the run's whatever a stop half way left in it.
          customers = db.in_default_dir("I_TVEVO.DBF");
          if (const int err = run.backups.record_changing({customers}); err != 0) {
            customers.clear();
            run.FTCMOZI("Az I_TVEVO.DBF változása nem rögzíthető a mentésben ("_cp852 + std::to_string(err) +
                        "), a jelölés kimarad!!"_cp852);
            not_marked("a változás nem rögzíthető a mentésben, a jelölés kimaradt"_cp852);
          } else {
            count = mark_customers(db);
          }
        } else {
          run.FTCMOZI("I_SZAMFV.NTX nem nyitható meg, a jelölés kimarad!!"_cp852);
          not_marked("az I_SZAMFV.NTX nem nyitható meg, a jelölés kimaradt"_cp852);
        }
      } else {
        const std::string& failure = db.failure();
        const std::string why = failure.empty() ? std::string() : " (" + failure + ")";
        run.FTCMOZI("I_SZAMF.DBF nem nyitható meg"_cp852 + why + ", a jelölés kimarad!!"_cp852);
        not_marked("az I_SZAMF.DBF nem nyitható meg"_cp852 + why + ", a jelölés kimaradt"_cp852);
      }
    }
  }
  db.DBCLOSEALL();
  if (!customers.empty()) run.backups.record_changed({customers});
  run.summary.note_customers(current_folder(), count);
  run.FTCMOZI(std::to_string(count) + " darab vevő számlával érintettségét találtam!"_cp852);
}

}  // namespace rz::conversion
