#pragma once
// What the benchmarks that time a program's start from outside share: a monotonic clock and the
// median of the runs.
#include <algorithm>
#include <ctime>
#include <vector>

namespace benchTiming {

inline long long nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// The middle run, the later of the two middle ones of an even count; 0 without runs.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace benchTiming
