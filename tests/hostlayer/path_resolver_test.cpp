// The path resolver: separators, case-blind matching component by component,
// and names of files still to be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "hostlayer/base/path_resolver.h"
#include "tests/support/process_runner.h"

namespace {

TEST(PathResolver, MatchesEachComponentWithoutRegardToCase) {
    const std::string dir = makeTempDir();
    mkdir((dir + "/Data").c_str(), 0755);
    mkdir((dir + "/Data/levels").c_str(), 0755);
    std::ofstream(dir + "/Data/levels/One.DAT") << "1";
    std::ofstream(dir + "/Data/exact") << "e";

    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir + "/Data/exact", dir + "/Data/exact"},
        {dir + "\\Data\\exact", dir + "/Data/exact"},
        {dir + "/DATA/LEVELS/one.dat", dir + "/Data/levels/One.DAT"},
        {dir + "\\data\\Levels\\", dir + "/Data/levels/"},
        // Missing components are kept as given after the part that matched.
        {dir + "/data/New/file.txt", dir + "/Data/New/file.txt"},
        {dir + "/data/./LEVELS/../exact", dir + "/Data/./levels/../exact"},
        {"", ""},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(host::resolvePath(name), want) << name;
}

TEST(PathResolver, PrefersTheExactSpellingAndOtherwiseTheFirstInByteOrder) {
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/readme") << "a";
    std::ofstream(dir + "/README") << "b";
    std::ofstream(dir + "/ReadMe") << "c";
    EXPECT_EQ(host::resolvePath(dir + "/ReadMe"), dir + "/ReadMe");
    EXPECT_EQ(host::resolvePath(dir + "/rEADME"), dir + "/README");
}

}  // namespace
