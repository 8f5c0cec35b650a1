// An index file open in a work area: the file (ntx.h), its compiled key
// expression and condition, and the key the current record had when it was
// first changed, so that a write-back can move the record in the index.
#pragma once

#include <memory>
#include <string>

#include "tables/keyexpr/keyexpr.h"
#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_key.h"
#include "tables/dbf/record_context.h"

namespace rz::tables {

class AreaIndex {
 public:
  // REQUIRES: file and key not null; condition may be null (no condition).
  AreaIndex(std::unique_ptr<NtxIndex> file, std::unique_ptr<KeyExpr> key,
            std::unique_ptr<KeyExpr> condition);
  AreaIndex(const AreaIndex&) = delete;
  AreaIndex& operator=(const AreaIndex&) = delete;

  NtxIndex& file() { return *file_; }
  const NtxIndex& file() const { return *file_; }
  const KeyFormat& format() const { return file_->key_format(); }

  // The key of the record `ctx` stands on, exactly key-length bytes. False
  // (DBFNTX/1026 put to the prompt by the caller) when the key expression
  // gives a value that cannot be a key.
  bool key_of(RecordContext& ctx, ErrorPrompt& errors, std::string& out);
  // True when the record belongs in the index (no condition, or it holds).
  bool admits(RecordContext& ctx, ErrorPrompt& errors);

  // The key captured before the current record was first changed.
  std::string old_key;
  bool old_admitted = false;
  bool captured = false;

 private:
  std::unique_ptr<NtxIndex> file_;
  std::unique_ptr<KeyExpr> key_;
  std::unique_ptr<KeyExpr> condition_;
  Value value_;  // reused by evaluations
};

}  // namespace rz::tables
