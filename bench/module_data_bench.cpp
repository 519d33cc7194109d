// A program module that writes five screens of pixels into its own global
// array against the same module writing them into an array on its stack,
// both started as processes the same way, in alternating rounds. Where the
// module's data shares pages with its code, every store into it makes an
// emulator throw away the page's translated code (and slows real processors
// too); laid out apart, the two take about as long. Prints min, median and
// max of the ratio of their rates (1 means as fast as the stack).
//
//   module_data_bench [rounds, default 9]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/process_run.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const char* globals = KORVO_MODULE_DIR "/bench_global_writes";
    const char* stack = KORVO_MODULE_DIR "/bench_stack_writes";
    auto rate = [](const char* program) {
        const bench::ProcessRun run = bench::runProcessOnce(program);
        return run.seconds > 0 ? 1 / run.seconds : 0;
    };
    const bench::RatioSpread r =
        bench::alternate(rounds, [&] { return rate(globals); }, [&] { return rate(stack); });
    bench::print("global array / stack array:", r, 0.8);
    return r.median > 0 ? 0 : 1;
}
