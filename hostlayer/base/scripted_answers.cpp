/*
 * Hands out answers from a comma-separated environment variable one call at a time, keeping a
 * counter for each variable between calls.
 */
#include "hostlayer/base/scripted_answers.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace host {
namespace {

struct Script {
    std::string list;
    size_t answered = 0;
};

}  // namespace

std::optional<std::string> nextScriptedAnswer(const char* variable) {
    static std::map<std::string, Script> scripts;
    const char* list = std::getenv(variable);
    if (!list || !*list) return std::nullopt;
    Script& script = scripts[variable];
    // Setting the same value again does not restart the list; only a different text resets the
    // counter.
    if (script.list != list) script = Script{list};
    std::vector<std::string> answers;
    std::stringstream entries(script.list);
    for (std::string entry; std::getline(entries, entry, ',');) answers.push_back(entry);
    if (answers.empty()) return std::nullopt;
    // With "a,b" the calls give a, b, b: the third index, 2, is held at 1.
    return answers[std::min(script.answered++, answers.size() - 1)];
}

}  // namespace host
