// Why a file or folder could not be used, in words, for the summary at the
// end of the log and for the system's own progress lines (code page 852).
// The error numbers are the platform's (platform/fs.h: Windows numbers on
// both systems); the number follows the words, "(32)", for whoever looks
// further.
#pragma once

#include <string>

namespace rz {

// "egy másik program használja (32)", "csak olvasható (5)", "nem található
// (2)", "túl hosszú az útvonal (206)", "nincs elég hely (112)", ...; an
// error number without words of its own reads "hiba (n)".
std::string error_in_words(int os_error);

// The words alone, without the number ("hiba" for a number without words).
std::string words_for_error(int os_error);

// The same for an access that was refused: "csak olvasható" when the file
// can still be read (`readable`), "hozzáférés megtagadva" otherwise.
std::string refused_in_words(int os_error, bool readable);

}  // namespace rz
