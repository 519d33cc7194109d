// Model files that no one here wrote (Debian's assimp-testmodels), loaded by
// a program with LoadMesh and compared with the assimp command-line tool's
// reading of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/model_reading.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

// Loads a set of model files through one run of a program and checks what it reports for each
// against a second, independent reader. The paths go to the program in models.txt and come back as
// one line per file in report.txt, so a file and its result are matched by position alone. Valid
// files must agree in size and, where the two readers count alike, in triangles and vertices.
// Files from the invalid folder must be reported as not loaded.
const std::string kModels = "/usr/share/assimp/models/";

using Reading = ModelReading;

// One report line of the engine3d_models program.
Reading ourReading(const std::string& line) {
    Reading r;
    int loaded = 0, surfaces = 0, size[3] = {0, 0, 0};
    const int n = std::sscanf(line.c_str(), "loaded=%d surfaces=%d vertices=%d triangles=%d size=%d,%d,%d", &loaded,
                              &surfaces, &r.vertices, &r.triangles, &size[0], &size[1], &size[2]);
    // sscanf returns how many fields it converted, so a line cut short or worded differently
    // counts as not loaded even if it begins with loaded=1.
    r.loaded = loaded == 1 && n == 7;
    // Sizes arrive as whole thousandths: 1500 becomes 1.5.
    for (int a = 0; a < 3; ++a) r.size[a] = size[a] / 1000.0;
    return r;
}

std::vector<Reading> loadWithProgram(const std::vector<std::string>& files) {
    const std::string dir = makeTempDir();
    {
        // The inner block closes the stream, so the whole list is written out before the program
        // starts. The last path gets no line break after it.
        std::ofstream list(dir + "/models.txt");
        for (size_t n = 0; n < files.size(); ++n) list << files[n] << (n + 1 < files.size() ? "\n" : "");
    }
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = 240000;
    ProcessResult run = runProcess({modulePath("engine3d_models")}, options);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    std::string report = readFile(dir + "/report.txt");
    fs::remove_all(dir);
    std::vector<Reading> out;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(ourReading(line));
    }
    return out;
}

TEST(ModelFiles, EveryXFileLoadsLikeTheIndependentReader) {
    ASSERT_TRUE(fs::exists(kModels + "X")) << "scripts/setup installs assimp-testmodels";
    ASSERT_EQ(std::system("/usr/bin/assimp version >/dev/null 2>&1"), 0) << "scripts/setup installs assimp-utils";
    std::vector<std::string> files = filesWithExtension(kModels + "X", ".x");
    // Without a minimum, an empty folder would let the loop below pass with nothing compared.
    ASSERT_GE(files.size(), 9u);
    const std::vector<std::string> invalid = filesWithExtension(kModels + "invalid", ".x");
    ASSERT_FALSE(invalid.empty());
    std::vector<std::string> all = files;
    // Valid files come first, so index n means the same file in files, all and ours, and the
    // invalid ones start at files.size().
    all.insert(all.end(), invalid.begin(), invalid.end());
    const std::vector<Reading> ours = loadWithProgram(all);
    ASSERT_EQ(ours.size(), all.size());
    for (size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE(files[n]);
        const Reading theirs = assimpReading(files[n]);
        ASSERT_TRUE(theirs.loaded);
        ASSERT_TRUE(ours[n].loaded);
        // The fixed 0.002 covers sizes reported in thousandths, and the relative part grows with
        // the model: a size of 50 may differ by 0.007.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(ours[n].size[a], theirs.size[a], 0.002 + theirs.size[a] * 1e-4) << a;
        if (theirs.trianglesOnly) {
            EXPECT_EQ(ours[n].triangles, theirs.triangles);
        }
        // assimp joins equal vertices and splits them by material: counts
        // agree only for files whose vertices are distinct and used by one
        // material each.
        const std::string name = fs::path(files[n]).filename().string();
        if (name.rfind("test_cube_", 0) == 0 || name == "test.x" || name == "kwxport_test_cubewithvcolors.x") {
            EXPECT_EQ(ours[n].vertices, theirs.vertices);
        }
    }
    for (size_t n = files.size(); n < all.size(); ++n) EXPECT_FALSE(ours[n].loaded) << all[n];
}

}  // namespace
