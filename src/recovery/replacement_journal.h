// The journal that makes a table's conversion one step across a crash. A
// conversion writes its files beside the user's ones ("staged") and then
// puts them in place one after another; the journal in the data folder says
// what is going on, so that a run cut short anywhere is settled by the next
// one: finished when every staged file is there whole, else undone.
//
//   1. journal_staging: before anything is staged;
//   2. journal_commit: once everything is staged; flushes the staged files
//      and the folder, has the run's backup of the folder record what each
//      target is to get (backup/backup_set.h, record_replacing: so that an
//      undo knows it for the run's own), then records which staged file
//      replaces which file, with each one's size and checksum, and flushes
//      that;
//   3. the replacements;
//   4. journal_erase: everything in place (or everything staged discarded).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rz::recovery {

// The journal's file name in the data folder: a name the served
// application never uses, and no table or index file name.
inline constexpr const char* kJournalFile = "tvevo.jnl";

// One file put in place: the staged file and the user's file it replaces
// (names in the folder).
struct Replacement {
  std::string staged;
  std::string target;
};

// Each returns 0 or the error number. `dir` is the data folder. A journal
// already there is never written over (error 80): it belongs to a
// conversion the next run must finish.
int journal_staging(std::string_view dir, std::string_view table);
int journal_commit(std::string_view dir, std::string_view table, const std::vector<Replacement>& replacements);
int journal_erase(std::string_view dir);

// Erases the staged files of a conversion ("tvevo.dbf", "tvevoN.ntx").
void erase_staged_files(std::string_view dir);

// Puts a staged file in place of the user's one. A refusal is tried once
// more after a moment: on a desktop another program (a virus scanner, an
// indexer) may look at a freshly written file just then.
int put_in_place(const std::string& staged, const std::string& target);

// How a journal found in a folder was settled.
enum class Settled { no_journal, finished, undone, stuck };
struct Settlement {
  Settled how = Settled::no_journal;
  std::string table;  // the table the journal names ("" when unreadable)
};

// Settles the conversion a journal in `dir` records: finishes it when every
// staged file is there whole (or already in place), else erases what was
// staged; either way the journal and the leftovers of the file operations
// go. `stuck`: a replacement was refused, everything is kept for the next
// run.
Settlement settle_journal(std::string_view dir);

}  // namespace rz::recovery
