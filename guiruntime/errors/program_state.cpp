/*
 * Holds the run's phase and its title as plain globals. The title is optional, so an empty title
 * still counts as set.
 */
#include "guiruntime/errors/program_state.h"

#include <optional>

#include "hostlayer/base/files.h"

namespace {

ProgramState state = kProgramBefore;
std::optional<std::string> title;

std::string executableName() {
    const std::string path = host::executablePath();
    // Without a separator npos + 1 is 0 and the whole path is kept; "/opt/demo.v2.bin" gives
    // "demo.v2".
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

}  // namespace

int programState() {
    return state;
}

void setProgramState(ProgramState s) {
    state = s;
}

std::string appTitleText() {
    return title ? *title : executableName();
}

void setAppTitleText(const std::string* text) {
    if (text) title = *text;
    else title.reset();
}
