// Model loading: the largest .x file of assimp-testmodels loaded by our
// reader (loadModel, full hierarchy and animation) against the assimp
// library importing it (triangulated), 50 loads a side in alternating
// rounds; prints milliseconds per megabyte for each side and their ratio.
// assimp is reached by its exported names (dlopen), so no header of it is
// needed; scripts/setup installs libassimp5:i386.
//
//   model_load_bench [file, default the largest .x test file]
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/alternating_rounds.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_model.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
constexpr int kLoadsPerRound = 10;
constexpr unsigned kTriangulate = 0x8;

using ImportFile = const void* (*)(const char*, unsigned);
using ReleaseImport = void (*)(const void*);

std::string largestFile(const std::string& folder, const std::string& extension) {
    std::string best;
    uintmax_t bestSize = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == extension && entry.file_size() > bestSize) {
            best = entry.path().string();
            bestSize = entry.file_size();
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    void* assimp = dlopen("libassimp.so.5", RTLD_NOW);
    if (!assimp) {
        std::fprintf(stderr, "model_load_bench: %s (scripts/setup installs libassimp5:i386)\n", dlerror());
        return 1;
    }
    auto importFile = reinterpret_cast<ImportFile>(dlsym(assimp, "aiImportFile"));
    auto releaseImport = reinterpret_cast<ReleaseImport>(dlsym(assimp, "aiReleaseImport"));
    const std::string file = argc > 1 ? argv[1] : largestFile("/usr/share/assimp/models/X", ".x");
    if (file.empty() || !importFile || !releaseImport) {
        std::fprintf(stderr, "model_load_bench: no .x file (scripts/setup installs assimp-testmodels)\n");
        return 1;
    }
    const double megabytes = static_cast<double>(fs::file_size(file)) / (1 << 20);
    std::vector<double> oursMs, theirsMs;
    auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kLoadsPerRound; ++n) delete loadModel(file, 0);
        const double seconds = bench::secondsSince(start);
        oursMs.push_back(seconds * 1000 / kLoadsPerRound / megabytes);
        return kLoadsPerRound / seconds;
    };
    auto theirs = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kLoadsPerRound; ++n) releaseImport(importFile(file.c_str(), kTriangulate));
        const double seconds = bench::secondsSince(start);
        theirsMs.push_back(seconds * 1000 / kLoadsPerRound / megabytes);
        return kLoadsPerRound / seconds;
    };
    const bench::RatioSpread spread = bench::alternate(kRounds, ours, theirs);
    std::sort(oursMs.begin(), oursMs.end());
    std::sort(theirsMs.begin(), theirsMs.end());
    std::printf("%s (%.2f MB): ours %.1f ms/MB, assimp %.1f ms/MB (medians)\n", fs::path(file).filename().c_str(),
                megabytes, oursMs[oursMs.size() / 2], theirsMs[theirsMs.size() / 2]);
    bench::print(".x load rate, ours / assimp", spread, 1.0);
    return 0;
}
