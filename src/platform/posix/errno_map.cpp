#include "platform/posix/errno_map.h"

#include <cerrno>

namespace rz::platform::detail {

int windows_error(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;         // file not found
    case ENOTDIR: return 3;        // path not found
    case EMFILE:
    case ENFILE: return 4;         // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY: return 5;          // access denied
    case EBADF: return 6;          // invalid handle
    case ENOMEM: return 8;         // not enough memory
    case EXDEV: return 17;         // not same device
    case EWOULDBLOCK: return 33;   // lock violation
    case EIO: return 29;           // write fault
    case EEXIST: return 80;        // file exists
    case EINVAL: return 87;        // invalid parameter
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 112;        // disk full
    case ENAMETOOLONG: return 206; // file name too long
    case ENOTEMPTY: return 145;    // directory not empty
    case ELOOP: return 1921;       // cannot be resolved (link loop)
    default: return 31;            // general failure
  }
}

}  // namespace rz::platform::detail
