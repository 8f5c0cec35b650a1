/*
 * Turns the platform's Windows-numbered errors into code page 852 words; one switch holds the
 * words, and the public functions add the number in brackets or pick read-only wording for
 * refusals.
 */
#include "base/error_words.h"

#include "base/cp852_text.h"
#include "platform/fs.h"

namespace rz {

namespace {

// Windows numbers the platform passes on as they are.
constexpr int kErrWriteProtect = 19;
constexpr int kErrNotReady = 21;
constexpr int kErrHandleDiskFull = 39;
constexpr int kErrDiskFull = 112;
constexpr int kErrInvalidName = 123;
constexpr int kErrFilenameTooLong = 206;

// The _cp852 literals are static, so the returned pointer stays valid; any number not listed falls
// back to "hiba".
const char* words_of(int os_error) {
  switch (os_error) {
    case platform::kErrFileNotFound: return "nem található"_cp852;
    case platform::kErrPathNotFound: return "a mappa nem található"_cp852;
    case platform::kErrAccessDenied: return "hozzáférés megtagadva"_cp852;
    case platform::kErrInvalidDrive: return "nincs ilyen meghajtó"_cp852;
    case kErrWriteProtect: return "csak olvasható"_cp852;
    case kErrNotReady: return "a meghajtó nem érhető el"_cp852;
    // A sharing violation and a lock violation both mean another program has the file, so they
    // share one text.
    case platform::kErrSharingViolation:
    case platform::kErrLockViolation: return "egy másik program használja"_cp852;
    case kErrHandleDiskFull:
    case kErrDiskFull: return "nincs elég hely"_cp852;
    case platform::kErrFileExists: return "már van ilyen nevű"_cp852;
    case kErrInvalidName: return "hibás név"_cp852;
    case kErrFilenameTooLong: return "túl hosszú az útvonal"_cp852;
    case platform::kErrDirectory: return "nem mappa"_cp852;
    default: return "hiba"_cp852;
  }
}

}  // namespace

std::string words_for_error(int os_error) { return words_of(os_error); }

std::string error_in_words(int os_error) {
  // An unlisted number such as 999 reads "hiba (999)".
  return std::string(words_of(os_error)) + " (" + std::to_string(os_error) + ")";
}

std::string refused_in_words(int os_error, bool readable) {
  // Only an access denial on a readable file changes wording; every other case, including an
  // unreadable denial, reads as error_in_words does.
  if (os_error == platform::kErrAccessDenied && readable) {
    return "csak olvasható ("_cp852 + std::to_string(os_error) + ")";
  }
  return error_in_words(os_error);
}

}  // namespace rz
