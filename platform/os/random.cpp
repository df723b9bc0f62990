/*
 * Fills the buffer piece by piece, calling getrandom again after an interruption or a short
 * result.
 */
#include "platform/os/random.h"

#include <sys/random.h>

#include <cerrno>

namespace zw::platform {

bool RandomBytes(uint8_t* out, size_t size) {
  while (size > 0) {
    ssize_t n = ::getrandom(out, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace zw::platform
