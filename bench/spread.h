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

// "350.2 (341.0-362.4)": the median and the range, scaled (1e3 for ms), all at one precision.
inline std::string FormatSpread(const Spread& spread, double scale, int precision = 1) {
  char text[96];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", precision, spread.median * scale, precision,
                spread.low * scale, precision, spread.high * scale);
  return text;
}

// Flushes what this process has buffered for its standard streams, before a fork: a child that
// reopens or exits through the C library would write the parent's buffer a second time.
inline void FlushBeforeFork() { std::fflush(nullptr); }

}  // namespace qm::bench
