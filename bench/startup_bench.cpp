// Start-up of a program module whose first statement writes a byte (the
// stamped `first_byte` module) against a trivial i386 C program that writes
// one byte, both started as processes the same way, in alternating rounds.
// The time is taken to the first byte each writes to its standard output;
// the time to its exit and the peak memory follow. Prints min, median and max
// of the ratio of their rates (anchor time / ours: 0.5 means we take twice as
// long).
//
//   startup_bench [--emulator PATH] MODULE ANCHOR [rounds, default 15]
//
// With --emulator both run under it, as on a machine without 32-bit support:
//   QEMU_CPU=max,-avx2 startup_bench --emulator /usr/bin/qemu-i386 ...
// Run it without DISPLAY and again with one (under Xvfb) to see both.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/process_run.h"

int main(int argc, char** argv) {
    const char* emulator = nullptr;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--emulator") == 0 && i + 1 < argc)
            emulator = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: startup_bench [--emulator PATH] MODULE ANCHOR [rounds]\n");
        return 2;
    }
    const int rounds = args.size() > 2 ? std::max(1, std::atoi(args[2])) : 15;
    auto command = [&](const char* program) {
        std::vector<const char*> c;
        if (emulator) c.push_back(emulator);
        c.push_back(program);
        c.push_back(nullptr);
        return c;
    };
    const auto oursCommand = command(args[0]), anchorCommand = command(args[1]);

    std::vector<double> exitRatios;
    std::vector<long> extraKiB;
    bench::ProcessRun ours, anchor;
    auto rate = [](double seconds) { return seconds > 0 ? 1 / seconds : 0; };
    const bench::RatioSpread firstByte = bench::alternate(
        rounds,
        [&] {
            ours = bench::runProcessOnce(oursCommand);
            return rate(ours.firstByteSeconds);
        },
        [&] {
            anchor = bench::runProcessOnce(anchorCommand);
            if (ours.seconds > 0 && anchor.seconds > 0) exitRatios.push_back(anchor.seconds / ours.seconds);
            extraKiB.push_back(ours.maxRssKiB - anchor.maxRssKiB);
            return rate(anchor.firstByteSeconds);
        });
    if (firstByte.median <= 0 || exitRatios.empty()) {
        std::fprintf(stderr, "startup_bench: a program wrote nothing or did not exit\n");
        return 1;
    }
    std::sort(exitRatios.begin(), exitRatios.end());
    std::sort(extraKiB.begin(), extraKiB.end());
    std::printf("%s%s\n", std::getenv("DISPLAY") ? "on the display" : "headless", emulator ? ", emulated" : "");
    bench::print("to the first byte, C program / module:", firstByte, 0.8);
    bench::print("to exit, C program / module:",
                 {exitRatios.front(), exitRatios[exitRatios.size() / 2], exitRatios.back()}, 0.8);
    std::printf("%-44s min %ld median %ld max %ld KiB (aim < 25600)\n", "peak memory beyond the C program:",
                extraKiB.front(), extraKiB[extraKiB.size() / 2], extraKiB.back());
    return 0;
}
