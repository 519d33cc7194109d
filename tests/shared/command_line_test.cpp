/*
 * Checks that a command line splits into program and arguments, and that one rebuilt from argv
 * splits the same way.
 */
#include <gtest/gtest.h>

#include "shared/host/command_line.h"

namespace {

TEST(CommandLine, SplitsTheArgumentsAfterTheProgram) {
    // One blank after an unquoted program name is dropped, but blanks after a closing quote stay.
    // An unclosed quote swallows the whole line.
    const std::pair<const char*, const char*> cases[] = {
        {"\"C:\\My Games\\game.exe\"  -x  ", "  -x  "},
        {"game.exe", ""},
        {"game.exe a b", "a b"},
        {"   game.exe  a", " a"},
        {"\"never closed -x", ""},
        {"", ""},
    };
    for (const auto& [line, args] : cases) EXPECT_EQ(splitProgramArguments(line), args) << line;
    EXPECT_EQ(trimBlanks("  -x  "), "-x");
    EXPECT_EQ(trimBlanks("   "), "");
}

TEST(CommandLine, RebuildsFromArgv) {
    const char* argv[] = {"/bin/my game", "plain", "two words", "", "say \"hi\""};
    std::string line = buildCommandLine(5, const_cast<char**>(argv));
    EXPECT_EQ(line, "\"/bin/my game\" plain \"two words\" \"\" \"say \\\"hi\\\"\"");
    EXPECT_EQ(splitProgramArguments(line), " plain \"two words\" \"\" \"say \\\"hi\\\"\"");
}

}  // namespace
