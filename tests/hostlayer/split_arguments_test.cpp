// Splitting a parameter text into program arguments.
#include <gtest/gtest.h>

#include "hostlayer/base/process.h"

namespace {

// Runs splitArguments over a table of texts and compares the exact argument lists: blanks
// separate, quotes group, and shell characters stay plain text.
struct SplitCase {
    const char* text;
    std::vector<std::string> args;
};

TEST(SplitArguments, FollowsTheRulesProgramsExpect) {
    // Backslashes matter just before a quote: odd\\\"quote becomes odd\"quote, one pair halved and
    // the third escaping the quote, while c:\dir\file keeps both of its own.
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-x", {"-x"}},
        {"  a   b\tc  ", {"a", "b", "c"}},
        {"\"two words\" next", {"two words", "next"}},
        {"pre\"quoted part\"post", {"prequoted partpost"}},
        {"\"\" empty", {"", "empty"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"\"a \\\" b\"", {"a \" b"}},
        {"c:\\dir\\file", {"c:\\dir\\file"}},
        {"\"ends in backslash\\\\\" x", {"ends in backslash\\", "x"}},
        {"odd\\\\\\\"quote", {"odd\\\"quote"}},
        {"$(rm -rf x) ; | & > `y` *", {"$(rm", "-rf", "x)", ";", "|", "&", ">", "`y`", "*"}},
        {"\"unclosed quote runs to the end", {"unclosed quote runs to the end"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(host::splitArguments(c.text), c.args) << "text: " << c.text;
}

}  // namespace
