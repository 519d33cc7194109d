// Start-up of a program module that ends at once (the stamped `empty` test
// program) against a trivial i386 C program, both started as processes the
// same way, in alternating rounds. Prints min, median and max of the ratio
// of their times (anchor / ours: 0.5 means we take twice as long) and of
// the peak memory each used.
//
//   startup_bench MODULE ANCHOR [rounds, default 9]
//
// Run it without DISPLAY and again with one (under Xvfb) to see both.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/process_run.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench MODULE ANCHOR [rounds]\n");
        return 2;
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    std::vector<long> extraKiB;
    bench::ProcessRun ours, anchor;
    const bench::RatioSpread time = bench::alternate(
        rounds,
        [&] {
            ours = bench::runProcessOnce(argv[1]);
            return ours.seconds > 0 ? 1 / ours.seconds : 0;
        },
        [&] {
            anchor = bench::runProcessOnce(argv[2]);
            extraKiB.push_back(ours.maxRssKiB - anchor.maxRssKiB);
            return anchor.seconds > 0 ? 1 / anchor.seconds : 0;
        });
    std::sort(extraKiB.begin(), extraKiB.end());
    std::printf("%s\n", std::getenv("DISPLAY") ? "on the display" : "headless");
    bench::print("start-up, trivial C program / module:", time, 0.8);
    std::printf("%-44s min %ld median %ld max %ld KiB (aim < 25600)\n", "peak memory beyond the C program:",
                extraKiB.front(), extraKiB[extraKiB.size() / 2], extraKiB.back());
    return time.median > 0 ? 0 : 1;
}
