// The two inner loops that decide search speed, with SSE2 and AVX2 versions
// chosen at run time (the build targets plain x86-64, the game runs on
// whatever the player has).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/byte_map.h"
#include "scan/image.h"

namespace vxmr::scan {

// out(x, y) = 1 where frame pixel (x0 + x, y0 + y) lies within tol of centre in
// every channel, else 0; `inside` false gives the complement. The map's size
// is the size of the area read.
void build_colour_map(const ImageView& frame, int x0, int y0, Argb centre, Argb tol, bool inside, ByteMap& out);

// One row of the above: out[x] for the n pixels of src. Writes exactly n bytes.
void colour_map_row(const Argb* src, int n, Argb centre, Argb tol, bool inside, std::uint8_t* out);

// out(x, y) = in(x, y) + ... + in(x + 3, y): the sum of a horizontal run of four.
// Lets one filter step count four pixels. Bytes past the last full run are 0.
void build_run4_map(const ByteMap& in, ByteMap& out);

// One row of the above, for n bytes of a 0/1 map row. Reads up to 35 bytes and
// writes up to 32 bytes past n (what a ByteMap row's slack is for).
void run4_row(const std::uint8_t* in, int n, std::uint8_t* out);

// out[x] = in[x] ^ 1 for n bytes of a 0/1 map row; returns the sum of in.
// Writes exactly n bytes.
std::size_t invert_row(const std::uint8_t* in, int n, std::uint8_t* out);

// One position-filter step: add the byte at (position + offset) of map `map`.
struct FilterStep {
  std::uint16_t map = 0;
  std::ptrdiff_t offset = 0;  // dy * stride + dx of the maps (all maps share one stride)
  std::uint8_t weight = 1;    // the most the step can add (pixels it counts)
};

// For positions x in [0, count) of a row, sums the bytes at step[s] + base + x
// over the steps (saturating at 255), and sets bit x % 32 of keep[x / 32]
// where the sum is at most `budget` (0 <= budget < 255); other bits, also
// those past count, are 0. `step` holds each step's map pointer plus offset.
// Stops early per block once every position of it is over budget, looking
// first after `first_check` steps (no position can be over budget sooner:
// see first_filter_check).
void filter_row(const std::uint8_t* const* step, int step_count, int budget, std::ptrdiff_t base, int count,
                std::uint32_t* keep, int first_check);

// How many of the steps (in order) must be added before some position can be
// over budget: the first count whose weights add up to more than the budget.
int first_filter_check(const FilterStep* steps, int step_count, int budget);

// Which instruction set the kernels use on this machine ("avx2", "sse2", "scalar").
const char* kernel_isa();
// Narrows the choice ("scalar", "sse2", "avx2", or "best"); false when this
// machine cannot run it. For tests and benchmarks.
bool set_kernel_isa(const char* name);

}  // namespace vxmr::scan
