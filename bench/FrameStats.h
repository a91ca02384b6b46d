#pragma once
// The figures a frame benchmark prints from its measured frame times (microseconds).

#include <algorithm>
#include <numeric>
#include <vector>

namespace Bench {

struct Summary {
    double median = 0, mean = 0, p99 = 0, max = 0;
};

inline Summary Summarise(std::vector<double> us) {
    Summary s;
    if (us.empty()) return s;
    s.mean = std::accumulate(us.begin(), us.end(), 0.0) / us.size();
    std::sort(us.begin(), us.end());
    s.median = us[us.size() / 2];
    s.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    s.max = us.back();
    return s;
}

}  // namespace Bench
