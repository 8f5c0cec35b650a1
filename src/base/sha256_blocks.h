// The compression function of SHA-256 over whole 64-byte blocks, in the
// ways this program has of computing it. All give the same results; the
// processor's SHA instructions (x86 SHA extensions) are many times faster
// than the portable code, which serves where they are missing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rz {

// Runs `count` blocks starting at `data` through the hash state.
using Sha256Blocks = void (*)(std::uint32_t state[8], const std::uint8_t* data, std::size_t count);

// Plain C++, on every processor.
void sha256_blocks_portable(std::uint32_t state[8], const std::uint8_t* data, std::size_t count);

// The processor's SHA instructions; null when this build has no such code
// (not an x86 compiler of the GNU family) or the processor lacks them
// (asked once).
Sha256Blocks sha256_blocks_sha_ni();

// The SHA instructions where present, the portable code otherwise.
Sha256Blocks sha256_blocks_fastest();

}  // namespace rz
