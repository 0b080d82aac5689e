#include "scan/kernels.h"

#include <atomic>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#define VXMR_X86 1
#include <immintrin.h>
#else
#define VXMR_X86 0
#endif

namespace vxmr::scan {
namespace {

// ---- colour map ------------------------------------------------------------

void colour_map_scalar(const Argb* src, int n, Argb centre, Argb tol, bool inside, std::uint8_t* out) {
  for (int i = 0; i < n; ++i) {
    Argb p = src[i];
    bool in = true;
    for (int sh = 0; sh < 24; sh += 8) {
      int a = int((p >> sh) & 0xff), c = int((centre >> sh) & 0xff), t = int((tol >> sh) & 0xff);
      if ((a > c ? a - c : c - a) > t) in = false;
    }
    out[i] = std::uint8_t(in == inside);
  }
}

#if VXMR_X86
// Per byte |p - c| > t is subs(absdiff, t) != 0; the tolerance's alpha byte is
// 0xff so alpha never decides. A 32-bit lane that is all zero is "within".
void colour_map_sse2(const Argb* src, int n, Argb centre, Argb tol, bool inside, std::uint8_t* out) {
  const __m128i c = _mm_set1_epi32(int(centre));
  const __m128i t = _mm_set1_epi32(int(tol | 0xff000000u));
  const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i w[4];
    for (int k = 0; k < 4; ++k) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4 * k));
      __m128i d = _mm_or_si128(_mm_subs_epu8(p, c), _mm_subs_epu8(c, p));
      w[k] = _mm_cmpeq_epi32(_mm_subs_epu8(d, t), zero);  // all ones where within
    }
    __m128i b = _mm_packs_epi16(_mm_packs_epi32(w[0], w[1]), _mm_packs_epi32(w[2], w[3]));
    b = inside ? _mm_and_si128(b, one) : _mm_andnot_si128(b, one);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), b);
  }
  colour_map_scalar(src + i, n - i, centre, tol, inside, out + i);
}

__attribute__((target("avx2"))) void colour_map_avx2(const Argb* src, int n, Argb centre, Argb tol, bool inside,
                                                     std::uint8_t* out) {
  const __m256i c = _mm256_set1_epi32(int(centre));
  const __m256i t = _mm256_set1_epi32(int(tol | 0xff000000u));
  const __m256i one = _mm256_set1_epi8(1), zero = _mm256_setzero_si256();
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i w[4];
    for (int k = 0; k < 4; ++k) {
      __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8 * k));
      __m256i d = _mm256_or_si256(_mm256_subs_epu8(p, c), _mm256_subs_epu8(c, p));
      w[k] = _mm256_cmpeq_epi32(_mm256_subs_epu8(d, t), zero);
    }
    // The packs work per 128-bit half; the permute puts the pixels back in order.
    __m256i b = _mm256_packs_epi16(_mm256_packs_epi32(w[0], w[1]), _mm256_packs_epi32(w[2], w[3]));
    b = _mm256_permutevar8x32_epi32(b, order);
    b = inside ? _mm256_and_si256(b, one) : _mm256_andnot_si256(b, one);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), b);
  }
  colour_map_sse2(src + i, n - i, centre, tol, inside, out + i);
}
#endif

// ---- position filter -------------------------------------------------------

std::uint32_t tail_mask(int count, int x) {
  const int left = count - x;
  return left >= 32 ? ~0u : (std::uint32_t(1) << left) - 1;
}

void filter_scalar(const std::uint8_t* const* step, int step_count, int budget, std::ptrdiff_t base, int count,
                   std::uint32_t* keep) {
  for (int x0 = 0; x0 < count; x0 += 32) {
    std::uint32_t bits = 0;
    for (int x = x0; x < count && x < x0 + 32; ++x) {
      int sum = 0;
      for (int s = 0; s < step_count && sum <= budget; ++s) sum += step[s][base + x];
      if (sum <= budget) bits |= std::uint32_t(1) << (x - x0);
    }
    keep[x0 / 32] = bits;
  }
}

#if VXMR_X86
// How many steps run between the checks for "whole block over budget": the
// check costs about as much as two steps. No position can be over budget
// before budget + 1 steps, so the first check comes there.
constexpr int kCheckEvery = 8;

void filter_sse2(const std::uint8_t* const* step, int step_count, int budget, std::ptrdiff_t base, int count,
                 std::uint32_t* keep) {
  const __m128i vb = _mm_set1_epi8(char(budget)), zero = _mm_setzero_si128();
  for (int x0 = 0; x0 < count; x0 += 32) {
    std::uint32_t bits = 0;
    for (int half = 0; half < 2; ++half) {
      const int x = x0 + 16 * half;
      if (x >= count) break;
      __m128i acc = zero;
      for (int s = 0, end = budget + 1; s < step_count; end = s + kCheckEvery) {
        if (end > step_count) end = step_count;
        for (; s < end; ++s) acc = _mm_adds_epu8(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(step[s] + base + x)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(acc, vb), zero)) == 0) break;
      }
      bits |= std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(acc, vb), zero))) << (16 * half);
    }
    keep[x0 / 32] = bits & tail_mask(count, x0);
  }
}

__attribute__((target("avx2"))) void filter_avx2(const std::uint8_t* const* step, int step_count, int budget,
                                                 std::ptrdiff_t base, int count, std::uint32_t* keep) {
  const __m256i vb = _mm256_set1_epi8(char(budget)), zero = _mm256_setzero_si256();
  for (int x = 0; x < count; x += 32) {
    __m256i acc = zero;
    for (int s = 0, end = budget + 1; s < step_count; end = s + kCheckEvery) {
      if (end > step_count) end = step_count;
      for (; s < end; ++s)
        acc = _mm256_adds_epu8(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step[s] + base + x)));
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_subs_epu8(acc, vb), zero)) == 0) break;
    }
    const auto bits = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_subs_epu8(acc, vb), zero)));
    keep[x / 32] = bits & tail_mask(count, x);
  }
}
#endif

enum class Isa { kScalar, kSse2, kAvx2 };

Isa detect_isa() {
#if VXMR_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Isa::kAvx2;
  return Isa::kSse2;  // part of every x86-64
#else
  return Isa::kScalar;
#endif
}

// Chosen once; tests may narrow it to check the other paths against the same oracle.
std::atomic<Isa>& chosen_isa() {
  static std::atomic<Isa> chosen{detect_isa()};
  return chosen;
}

Isa isa() { return chosen_isa().load(std::memory_order_relaxed); }

}  // namespace

void build_colour_map(const ImageView& frame, int x0, int y0, Argb centre, Argb tol, bool inside, ByteMap& out) {
  centre = rgb_of(centre);
  tol = rgb_of(tol);
  for (int y = 0; y < out.height(); ++y) {
    const Argb* src = frame.row(y0 + y) + x0;
    std::uint8_t* dst = out.row(y);
    switch (isa()) {
#if VXMR_X86
      case Isa::kAvx2: colour_map_avx2(src, out.width(), centre, tol, inside, dst); break;
      case Isa::kSse2: colour_map_sse2(src, out.width(), centre, tol, inside, dst); break;
#endif
      default: colour_map_scalar(src, out.width(), centre, tol, inside, dst); break;
    }
  }
}

void filter_row(const std::uint8_t* const* step, int step_count, int budget, std::ptrdiff_t base, int count,
                std::uint32_t* keep) {
  switch (isa()) {
#if VXMR_X86
    case Isa::kAvx2: filter_avx2(step, step_count, budget, base, count, keep); return;
    case Isa::kSse2: filter_sse2(step, step_count, budget, base, count, keep); return;
#endif
    default: filter_scalar(step, step_count, budget, base, count, keep); return;
  }
}

void build_run4_map(const ByteMap& in, ByteMap& out) {
  const int w = in.width();
  for (int y = 0; y < in.height(); ++y) {
    const std::uint8_t* a = in.row(y);
    std::uint8_t* b = out.row(y);
    // Plain loop: compilers vectorise it, and map bytes are 0/1 so no overflow.
    for (int x = 0; x + 3 < w; ++x) b[x] = std::uint8_t(a[x] + a[x + 1] + a[x + 2] + a[x + 3]);
    for (int x = w - 3 < 0 ? 0 : w - 3; x < w; ++x) b[x] = 0;
  }
}

bool set_kernel_isa(const char* name) {
  const std::string_view n = name;
  Isa want;
  if (n == "scalar") want = Isa::kScalar;
  else if (n == "sse2" && VXMR_X86) want = Isa::kSse2;
  else if (n == "avx2" && detect_isa() == Isa::kAvx2) want = Isa::kAvx2;
  else if (n == "best") want = detect_isa();
  else return false;
  chosen_isa().store(want, std::memory_order_relaxed);
  return true;
}

const char* kernel_isa() {
  switch (isa()) {
    case Isa::kAvx2: return "avx2";
    case Isa::kSse2: return "sse2";
    default: return "scalar";
  }
}

}  // namespace vxmr::scan
