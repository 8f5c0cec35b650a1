// An index file open in a work area: the file (ntx.h), its compiled key
// expression and, while the area's current record is being changed, the key
// the record had before the change.
#pragma once

namespace rz::tables {

class AreaIndex {};

}  // namespace rz::tables
