#pragma once
// Alternating rounds of our side and its anchor in one process: after a
// warm-up of each, every round runs ours then the anchor, and the ratio of
// their rates (ours / anchor, higher is better for us) is kept per round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

struct RatioSpread {
    double min = 0, median = 0, max = 0;
};

// Each side runs one round and answers its rate (work per second).
template <typename Ours, typename Anchor>
RatioSpread alternate(int rounds, Ours ours, Anchor anchor) {
    ours();
    anchor();
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i) {
        const double a = ours();
        const double b = anchor();
        if (b > 0) ratios.push_back(a / b);
    }
    if (ratios.empty()) return {};
    std::sort(ratios.begin(), ratios.end());
    return {ratios.front(), ratios[ratios.size() / 2], ratios.back()};
}

inline void print(const char* what, const RatioSpread& r, double aim) {
    std::printf("%-44s ratio min %.2f median %.2f max %.2f (aim >= %.2f)\n", what, r.min, r.median, r.max, aim);
}

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
