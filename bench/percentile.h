#pragma once

#include <algorithm>
#include <vector>

// The value below which `share` of the sorted samples lie (nearest rank); 0
// for no samples.
inline double percentile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = std::min(samples.size() - 1, size_t(share * double(samples.size())));
    return samples[rank];
}
