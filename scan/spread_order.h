// A fixed permutation of 0..n-1 that visits indices far apart from each other
// first, so that pixel lists checked in that order do not start with a run of
// neighbours (which tend to agree or disagree together).
#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

namespace vxmr::scan {

inline std::vector<std::size_t> spread_order(std::size_t n) {
  std::vector<std::size_t> order(n);
  if (n == 0) return order;
  // Step by about n times the golden ratio's fraction, made coprime to n.
  std::size_t step = std::size_t(double(n) * 0.6180339887) | 1;
  while (std::gcd(step, n) != 1) step += 2;
  for (std::size_t i = 0, k = 0; i < n; ++i, k = (k + step) % n) order[i] = k;
  return order;
}

}  // namespace vxmr::scan
