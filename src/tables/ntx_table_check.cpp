/*
 * Checks an index file first on its own, which also reads its header, then again against its
 * table. The header's key expression and optional condition are compiled, and the table is opened
 * in a new work area. A callback then recomputes each record's key for the checker. A header that
 * cannot be read, an expression that does not compile or a table that will not open ends the check
 * early, with the reason in error.
 */
#include "tables/ntx_table_check.h"

#include <memory>

#include "tables/keyexpr/keyexpr.h"
#include "tables/ntx/ntx_key.h"
#include "base/value.h"
#include "tables/workspace.h"

namespace rz::tables {

NtxTableCheck check_ntx_with_table(platform::File& index, Workspace& ws, std::string_view table_path) {
  NtxTableCheck out;
  // The file alone first: the header tells the key expression.
  out.result = check_ntx(index);
  if (!out.result.header_read) {
    out.error = "the header cannot be read";
    return out;
  }
  const ntx::Header header = out.result.header;
  const std::unique_ptr<KeyExpr> key = KeyExpr::compile(header.key_text);
  if (!key) {
    out.error = "key expression does not compile: " + header.key_text;
    return out;
  }
  std::unique_ptr<KeyExpr> condition;
  if (header.has_condition()) {
    condition = KeyExpr::compile(header.condition);
    if (!condition) {
      out.error = "condition does not compile: " + header.condition;
      return out;
    }
  }
  if (!ws.DBUSEAREA(true, table_path, "NTXCHECK", true, true)) {
    out.error = "cannot open " + std::string(table_path);
    return out;
  }
  NtxCheckOptions options;
  options.record_count = ws.LASTREC();
  // Returns false for a record the condition leaves out or whose value has no key format.
  // Otherwise the key is encoded with the header's length, decimals and order rather than the
  // value's own.
  options.key_of = [&](std::uint32_t recno, std::string& text) {
    ws.DBGOTO(recno);
    if (condition) {
      const Value admitted = condition->evaluate(*ws.context(), ws.errors());
      if (!admitted.is_logical() || !admitted.logical) return false;
    }
    const Value value = key->evaluate(*ws.context(), ws.errors());
    KeyFormat fmt;
    if (!key_format_for(value, fmt)) return false;
    fmt.length = header.key_length;
    fmt.decimals = header.decimals;
    fmt.descending = header.descending;
    return encode_key(value, fmt, text);
  };
  // The second run replaces the header-only result. The area is closed only after it, because the
  // callback moves that area's record pointer.
  out.result = check_ntx(index, options);
  ws.DBCLOSEAREA();
  return out;
}

}  // namespace rz::tables
