// The compression function on the x86 SHA extensions. Compiled for those
// instructions function by function (no build flag), so the program still
// runs on processors without them: the processor is asked once, by the
// cpuid instruction, before they are used.
#include "base/sha256_blocks.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define RZ_SHA_NI 1
#include <cpuid.h>
#include <immintrin.h>

#include "base/sha256_rounds.h"
#else
#define RZ_SHA_NI 0
#endif

namespace rz {

#if RZ_SHA_NI
namespace {

#define RZ_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four rounds on the message words `w`: the state is kept as the
// instructions want it, ABEF and CDGH.
RZ_SHA_TARGET inline void four_rounds(__m128i& abef, __m128i& cdgh, __m128i w, int first) {
  const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256Rounds.data() + first));
  const __m128i wk = _mm_add_epi32(w, k);
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
  abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
}

// The message words of one group of four rounds, from those of the groups
// before: w[i..i+3] = sigma1 part (msg2) over w[i-4..] with w[i-7..] added;
// the sigma0 part (msg1) was added to w[i-16..] earlier.
RZ_SHA_TARGET inline void next_words(__m128i& next, __m128i current, __m128i previous) {
  next = _mm_add_epi32(next, _mm_alignr_epi8(current, previous, 4));
  next = _mm_sha256msg2_epu32(next, current);
}

RZ_SHA_TARGET void blocks_sha_ni(std::uint32_t state[8], const std::uint8_t* data, std::size_t count) {
  // Bytes of each 32-bit word in big-endian order.
  const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // A..H (A in the lowest lane) to ABEF and CDGH (A in the highest).
  const __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; count > 0; --count, data += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i) {
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byte_order);
    }
    // Group g runs rounds 4g..4g+3 on w[g % 4]; meanwhile the words of
    // group g+1 are completed (from group 3 on) and those of group g+3
    // begun (until group 12).
    four_rounds(abef, cdgh, w[0], 0);
    four_rounds(abef, cdgh, w[1], 4);
    w[0] = _mm_sha256msg1_epu32(w[0], w[1]);
    four_rounds(abef, cdgh, w[2], 8);
    w[1] = _mm_sha256msg1_epu32(w[1], w[2]);
#pragma GCC unroll 13
    for (int g = 3; g < 16; ++g) {
      __m128i& current = w[g % 4];
      four_rounds(abef, cdgh, current, 4 * g);
      if (g <= 14) next_words(w[(g + 1) % 4], current, w[(g + 3) % 4]);
      if (g <= 12) w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], current);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }

  // And back.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool processor_has_sha_ni() {
  constexpr unsigned kSsse3 = 1u << 9, kSse41 = 1u << 19;  // leaf 1, ecx
  constexpr unsigned kSha = 1u << 29;                       // leaf 7, ebx
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & (kSsse3 | kSse41)) != (kSsse3 | kSse41)) return false;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & kSha) != 0;
}

}  // namespace

Sha256Blocks sha256_blocks_sha_ni() {
  static const bool present = processor_has_sha_ni();
  return present ? blocks_sha_ni : nullptr;
}
#else
Sha256Blocks sha256_blocks_sha_ni() { return nullptr; }
#endif

Sha256Blocks sha256_blocks_fastest() {
  static const Sha256Blocks fastest = sha256_blocks_sha_ni() != nullptr ? sha256_blocks_sha_ni() : sha256_blocks_portable;
  return fastest;
}

}  // namespace rz
