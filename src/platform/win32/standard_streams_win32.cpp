#include <windows.h>

#include "platform/standard_streams.h"

namespace rz::platform {

namespace {

std::string to_utf8(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

std::wstring to_wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The arguments of a command line after the program's name, split as the C
// run-time splits them: blanks and tabs separate outside quotes; 2n
// backslashes before a quote give n and the quote opens or closes, 2n+1 give
// n and a literal quote; "" inside quotes is a literal quote; other
// backslashes stay. The program's name ends at the first blank outside quotes.
std::vector<std::wstring> split_command_line(const wchar_t* line) {
  std::vector<std::wstring> args;
  const wchar_t* p = line;
  bool quoted = false;
  while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
    if (*p == L'"') quoted = !quoted;
    ++p;
  }
  for (;;) {
    while (*p == L' ' || *p == L'\t') ++p;
    if (*p == L'\0') break;
    std::wstring arg;
    quoted = false;
    while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
      std::size_t slashes = 0;
      while (*p == L'\\') {
        ++slashes;
        ++p;
      }
      if (*p == L'"') {
        arg.append(slashes / 2, L'\\');
        if (slashes % 2 == 1) {
          arg += L'"';
        } else if (quoted && p[1] == L'"') {
          arg += L'"';
          ++p;
        } else {
          quoted = !quoted;
        }
        ++p;
      } else {
        arg.append(slashes, L'\\');
        if (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) arg += *p++;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  std::vector<std::string> args;
  for (const std::wstring& arg : split_command_line(GetCommandLineW())) args.push_back(to_utf8(arg.c_str()));
  return args;
}

void write_text(Stream stream, std::string_view utf8) {
  HANDLE h = GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  std::wstring wide = to_wide(utf8);
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(h, &mode)) {
    WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // A file or pipe: the console's code page (the OEM one without a console),
  // with Windows line ends.
  std::wstring crlf;
  for (wchar_t c : wide) {
    if (c == L'\n') crlf += L'\r';
    crlf += c;
  }
  UINT cp = GetConsoleOutputCP();
  if (cp == 0) cp = GetOEMCP();
  int n = WideCharToMultiByte(cp, 0, crlf.data(), static_cast<int>(crlf.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, crlf.data(), static_cast<int>(crlf.size()), bytes.data(), n, nullptr, nullptr);
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace rz::platform
