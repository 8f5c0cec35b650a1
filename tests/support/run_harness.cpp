/*
 * Replaces dates, clock times and backup stamps in text with fixed letters, so that output from
 * different runs compares equal.
 */
#include "support/run_harness.h"

#include <regex>

namespace rz::test {

std::string mask_times(std::string_view text) {
  static const std::regex date(R"(\d{4}\.\d{2}\.\d{2})");
  static const std::regex seconds(R"(\d{2}:\d{2}:\d{2})");
  static const std::regex minutes(R"(\d{2}:\d{2})");
  // A backup folder's stamp ("20261217-094608"), also with its "-2".
  static const std::regex stamp(R"(\d{8}-\d{6}(-\d+)?)");
  std::string out = std::regex_replace(std::string(text), stamp, "yyyymmdd-hhmmss");
  out = std::regex_replace(out, date, "yyyy.mm.dd");
  // Seconds must be masked before minutes, because the minutes pattern alone would turn "09:46:08"
  // into "hh:mm:08".
  out = std::regex_replace(out, seconds, "hh:mm:ss");
  return std::regex_replace(out, minutes, "hh:mm");
}

}  // namespace rz::test
