#pragma once
// Figures of repeated timings on a machine whose speed drifts while it runs.

#include <algorithm>
#include <cstddef>
#include <vector>

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of the ratios of timings taken side by side (measured[i] / reference[i]). Each
// pair ran within a second or two, in the same phase of the machine's speed, so the drift
// between phases, which moves both medians, cancels here.
inline double MedianOfRatios(const std::vector<double>& measured,
                             const std::vector<double>& reference) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < measured.size() && i < reference.size(); ++i)
    if (reference[i] > 0) ratios.push_back(measured[i] / reference[i]);
  return Median(ratios);
}
