// The pitch of a recorded tone in Hz: from its rising crossings of its mean, interpolated
// between samples; 0 when fewer than two crossings. The sound tests' measure and the 32X's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline double Measure_Frequency(const std::vector<int32_t>& samples, int rate)
{
    if (samples.empty()) return 0;
    double mean = 0;
    for (int32_t s : samples) mean += s;
    mean /= static_cast<double>(samples.size());
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double a = samples[i - 1] - mean, b = samples[i] - mean;
        if (a < 0 && b >= 0) {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * rate / (last - first);
}
