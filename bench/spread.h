// Repeated timings as the benchmark reports them: the median, with the lowest and the highest
// beside it, so that a reader sees how far one run of a shared machine strays.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qm::bench {

struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

// "350.2 (341-362)": the median and the range, times scaled (1e3 for ms), at the median's
// precision for the median and whole numbers (or two places, for ratios) for the range.
inline std::string FormatSpread(const Spread& spread, double scale, int precision = 1) {
  char text[96];
  if (precision >= 2) {
    std::snprintf(text, sizeof text, "%.*f (%.2f-%.2f)", precision, spread.median * scale,
                  spread.low * scale, spread.high * scale);
  } else {
    std::snprintf(text, sizeof text, "%.*f (%.0f-%.0f)", precision, spread.median * scale,
                  spread.low * scale, spread.high * scale);
  }
  return text;
}

// Flushes what this process has buffered for its standard streams, before a fork: a child that
// reopens or exits through the C library would write the parent's buffer a second time.
inline void FlushBeforeFork() { std::fflush(nullptr); }

}  // namespace qm::bench
