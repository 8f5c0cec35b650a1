/*
 * Reads the machine's local wall-clock time into a LocalTime, dropping the milliseconds.
 */
#include <windows.h>

#include "platform/clock.h"

namespace rz::platform {

LocalTime now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  LocalTime lt;
  lt.date = Date{st.wYear, st.wMonth, st.wDay};
  lt.hour = st.wHour;
  lt.minute = st.wMinute;
  lt.second = st.wSecond;
  return lt;
}

}  // namespace rz::platform
