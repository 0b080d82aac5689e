#include "scan/kernels.h"

#include <algorithm>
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
// |p - c| <= t per byte is lo <= p <= hi with lo = c - t and hi = c + t
// (saturated), i.e. subs(p, hi) | subs(lo, p) == 0. The tolerance's alpha byte
// is 0xff, so lo's alpha is 0, hi's 0xff and alpha never decides. A 32-bit
// lane that is all zero is "within".
void colour_map_sse2(const Argb* src, int n, Argb centre, Argb tol, bool inside, std::uint8_t* out) {
  const __m128i c = _mm_set1_epi32(int(centre)), t = _mm_set1_epi32(int(tol | 0xff000000u));
  const __m128i lo = _mm_subs_epu8(c, t), hi = _mm_adds_epu8(c, t);
  const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i w[4];
    for (int k = 0; k < 4; ++k) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4 * k));
      w[k] = _mm_cmpeq_epi32(_mm_or_si128(_mm_subs_epu8(p, hi), _mm_subs_epu8(lo, p)), zero);  // all ones where within
    }
    __m128i b = _mm_packs_epi16(_mm_packs_epi32(w[0], w[1]), _mm_packs_epi32(w[2], w[3]));
    b = inside ? _mm_and_si128(b, one) : _mm_andnot_si128(b, one);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), b);
  }
  colour_map_scalar(src + i, n - i, centre, tol, inside, out + i);
}

// Here the lanes are not compared with zero one by one: a lane's bytes are at
// most 0x00ffffff as a signed 32-bit number, so the signed packs keep "non-zero"
// exactly, and the pixels' bytes come out non-zero where they are outside.
__attribute__((target("avx2"))) void colour_map_avx2(const Argb* src, int n, Argb centre, Argb tol, bool inside,
                                                     std::uint8_t* out) {
  const __m256i c = _mm256_set1_epi32(int(centre)), t = _mm256_set1_epi32(int(tol | 0xff000000u));
  const __m256i lo = _mm256_subs_epu8(c, t), hi = _mm256_adds_epu8(c, t);
  const __m256i one = _mm256_set1_epi8(1), zero = _mm256_setzero_si256();
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i w[4];
    for (int k = 0; k < 4; ++k) {
      __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8 * k));
      w[k] = _mm256_or_si256(_mm256_subs_epu8(p, hi), _mm256_subs_epu8(lo, p));  // zero where within
    }
    // The packs work per 128-bit half; the permute puts the pixels back in order.
    __m256i b = _mm256_packs_epi16(_mm256_packs_epi32(w[0], w[1]), _mm256_packs_epi32(w[2], w[3]));
    b = _mm256_permutevar8x32_epi32(b, order);
    b = inside ? _mm256_and_si256(_mm256_cmpeq_epi8(b, zero), one) : _mm256_min_epu8(b, one);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), b);
  }
  colour_map_sse2(src + i, n - i, centre, tol, inside, out + i);
}
#endif

// ---- run-of-four sums and inverted maps -----------------------------------------

void run4_scalar(const std::uint8_t* a, int n, std::uint8_t* b) {
  for (int x = 0; x + 3 < n; ++x) b[x] = std::uint8_t(a[x] + a[x + 1] + a[x + 2] + a[x + 3]);
}

#if VXMR_X86
// Map bytes are 0/1, so plain byte additions never overflow. The loads run
// past n into the row's slack; what lands past n - 3 is cleared by the caller.
void run4_sse2(const std::uint8_t* a, int n, std::uint8_t* b) {
  for (int x = 0; x < n; x += 16) {
    auto at = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x + k)); };
    const __m128i s = _mm_add_epi8(_mm_add_epi8(at(0), at(1)), _mm_add_epi8(at(2), at(3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), s);
  }
}

__attribute__((target("avx2"))) void run4_avx2(const std::uint8_t* a, int n, std::uint8_t* b) {
  // (No lambdas here: they would not inherit the target attribute.)
  for (int x = 0; x < n; x += 32) {
    const __m256i s0 = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x + 1)));
    const __m256i s1 = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x + 2)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x + 3)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + x), _mm256_add_epi8(s0, s1));
  }
}
#endif

std::size_t invert_scalar(const std::uint8_t* a, int n, std::uint8_t* b) {
  std::size_t sum = 0;
  for (int x = 0; x < n; ++x) {
    b[x] = std::uint8_t(a[x] ^ 1);
    sum += a[x];
  }
  return sum;
}

#if VXMR_X86
std::size_t invert_sse2(const std::uint8_t* a, int n, std::uint8_t* b) {
  const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
  __m128i sums = zero;
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), _mm_xor_si128(v, one));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
  }
  // Each half holds at most 255 * n: 32 bits suffice for any row.
  const auto sum = std::size_t(std::uint32_t(_mm_cvtsi128_si32(sums))) +
                   std::size_t(std::uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums))));
  return sum + invert_scalar(a + x, n - x, b + x);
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
// How many steps run between the checks for "whole block over budget" once
// the first check (at first_check) has come: most blocks of a frame without
// the pattern are over after the first check or the one after it.
constexpr int kCheckEvery = 4;

void filter_sse2(const std::uint8_t* const* step, int step_count, int budget, std::ptrdiff_t base, int count,
                 std::uint32_t* keep, int first_check) {
  const __m128i vb = _mm_set1_epi8(char(budget)), zero = _mm_setzero_si128();
  for (int x0 = 0; x0 < count; x0 += 32) {
    std::uint32_t bits = 0;
    for (int half = 0; half < 2; ++half) {
      const int x = x0 + 16 * half;
      if (x >= count) break;
      __m128i acc = zero;
      for (int s = 0, end = first_check; s < step_count; end = s + kCheckEvery) {
        if (end > step_count) end = step_count;
        for (; s < end; ++s) acc = _mm_adds_epu8(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(step[s] + base + x)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(acc, vb), zero)) == 0) break;
      }
      bits |= std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(acc, vb), zero))) << (16 * half);
    }
    keep[x0 / 32] = bits & tail_mask(count, x0);
  }
}

// The sum of steps [s, end) over 32 positions, added to *a and *b: two
// accumulators take alternate steps so that consecutive additions do not wait
// for each other; their saturating sum is over budget exactly when the single
// running sum would be.
// Kept inline: a vector passed to or spilled by a separate function is not
// safely aligned everywhere (mingw-w64 cannot align the stack for 32 bytes).
#define VXMR_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// Bit i set where byte i of the sums is within the budget.
VXMR_AVX2_INLINE std::uint32_t within_avx2(__m256i sum, __m256i vb) {
  return std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_subs_epu8(sum, vb), _mm256_setzero_si256())));
}

VXMR_AVX2_INLINE void add_steps_avx2(const std::uint8_t* const* step, int s, int end,
                                                           std::ptrdiff_t at, __m256i* a, __m256i* b) {
  for (; s + 1 < end; s += 2) {
    *a = _mm256_adds_epu8(*a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step[s] + at)));
    *b = _mm256_adds_epu8(*b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step[s + 1] + at)));
  }
  if (s < end) *a = _mm256_adds_epu8(*a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step[s] + at)));
}

// In two rounds. First every block of the row adds the same head of steps,
// without a branch on the data: in a frame without the pattern almost every
// position mismatches in almost every pixel, so nearly all blocks are over
// budget by then, and a test after each block would be mispredicted whenever
// one is not. Then the few blocks with a position left start again and go
// through the remaining steps, checked every few steps.
__attribute__((target("avx2"))) void filter_avx2(const std::uint8_t* const* step, int step_count, int budget,
                                                 std::ptrdiff_t base, int count, std::uint32_t* keep,
                                                 int first_check) {
  const __m256i vb = _mm256_set1_epi8(char(budget)), zero = _mm256_setzero_si256();
  // Checking at the earliest point where a position could be over budget
  // leaves many blocks alive (one agreeing pixel keeps a position); a quarter
  // more steps rejects nearly all of them.
  const int head = std::min(step_count, first_check + first_check / 4);
  const int blocks = (count + 31) / 32;
  for (int k = 0; k < blocks; ++k) {
    __m256i a = zero, b = zero;
    add_steps_avx2(step, 0, head, base + 32 * k, &a, &b);
    keep[k] = within_avx2(_mm256_adds_epu8(a, b), vb) & tail_mask(count, 32 * k);
  }
  if (head == step_count) return;
  for (int k = 0; k < blocks; ++k) {
    if (!keep[k]) continue;
    __m256i a = zero, b = zero, sum = zero;
    for (int s = 0, end = head; s < step_count; end = s + kCheckEvery) {
      if (end > step_count) end = step_count;
      add_steps_avx2(step, s, end, base + 32 * k, &a, &b);
      s = end;
      sum = _mm256_adds_epu8(a, b);
      if (!within_avx2(sum, vb)) break;
    }
    keep[k] &= within_avx2(sum, vb);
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

void colour_map_row(const Argb* src, int n, Argb centre, Argb tol, bool inside, std::uint8_t* out) {
  centre = rgb_of(centre);
  tol = rgb_of(tol);
  switch (isa()) {
#if VXMR_X86
    case Isa::kAvx2: colour_map_avx2(src, n, centre, tol, inside, out); return;
    case Isa::kSse2: colour_map_sse2(src, n, centre, tol, inside, out); return;
#endif
    default: colour_map_scalar(src, n, centre, tol, inside, out); return;
  }
}

void build_colour_map(const ImageView& frame, int x0, int y0, Argb centre, Argb tol, bool inside, ByteMap& out) {
  for (int y = 0; y < out.height(); ++y) colour_map_row(frame.row(y0 + y) + x0, out.width(), centre, tol, inside, out.row(y));
}

void run4_row(const std::uint8_t* in, int n, std::uint8_t* out) {
  switch (isa()) {
#if VXMR_X86
    case Isa::kAvx2: run4_avx2(in, n, out); break;
    case Isa::kSse2: run4_sse2(in, n, out); break;
#endif
    default: run4_scalar(in, n, out); break;
  }
  for (int x = n - 3 < 0 ? 0 : n - 3; x < n; ++x) out[x] = 0;
}

void build_run4_map(const ByteMap& in, ByteMap& out) {
  for (int y = 0; y < in.height(); ++y) run4_row(in.row(y), in.width(), out.row(y));
}

std::size_t invert_row(const std::uint8_t* in, int n, std::uint8_t* out) {
#if VXMR_X86
  if (isa() != Isa::kScalar) return invert_sse2(in, n, out);
#endif
  return invert_scalar(in, n, out);
}

int first_filter_check(const FilterStep* steps, int step_count, int budget) {
  int weight = 0;
  for (int s = 0; s < step_count; ++s)
    if ((weight += steps[s].weight) > budget) return s + 1;
  return step_count;
}

void filter_row(const std::uint8_t* const* step, int step_count, int budget, std::ptrdiff_t base, int count,
                std::uint32_t* keep, int first_check) {
  switch (isa()) {
#if VXMR_X86
    case Isa::kAvx2: filter_avx2(step, step_count, budget, base, count, keep, first_check); return;
    case Isa::kSse2: filter_sse2(step, step_count, budget, base, count, keep, first_check); return;
#endif
    default: filter_scalar(step, step_count, budget, base, count, keep); return;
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
