// Random bytes from the system's generator, for secrets: keys, never
// anything a test must repeat.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zw::platform {

// False when the system gives none (never short: all or nothing).
bool RandomBytes(uint8_t* out, size_t size);

}  // namespace zw::platform
