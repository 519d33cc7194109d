#include "shared/host/process_entry.h"

#include "hostlayer/base/message_box.h"
#include "shared/host/module_resource.h"

namespace {

// `word` as the shell takes it back: in single quotes when it holds anything
// but letters, digits and the usual path characters.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789/._-+=:,@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a user who started the bare runtime (alone, or naming a module file)
// does instead: the stamp tool, built beside the runtime, writes a copy of it
// that carries the module.
std::string stampHint(const std::string& executable) {
    const std::string runtime = executable.empty() ? "RUNTIME" : shellWord(executable);
    const size_t slash = executable.rfind('/');
    const std::string stamp =
        slash == std::string::npos ? "stamp" : shellWord(executable.substr(0, slash + 1) + "stamp");
    return "This executable carries no program. Stamp a program module into a copy of it, then run the copy: " +
           stamp + " " + runtime +
           " MODULE -o PROGRAM (README.md, \"Writing a program of your own\", shows how a module is made)";
}

[[noreturn]] void unableToRun(const std::string& caption, const std::string& text, int exitCode,
                              const std::string& detail = {}) {
    host::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.detail = detail;
    host::showMessageBox(request);
    std::_Exit(exitCode);
}

}  // namespace

void (*linkOwnModule(const SymbolMap& symbols, const UnableToRunTexts& texts, const std::string& executable))() {
    auto module = ownProgramModule();
    if (!module) unableToRun(texts.caption, texts.noModule, -1, stampHint(executable));
    const LinkResult linked = linkModule(*module, symbols);
    switch (linked.status) {
    case LinkResult::Status::Linked:
        return reinterpret_cast<void (*)()>(linked.code);
    case LinkResult::Status::MissingSymbol:
        unableToRun(texts.caption, "Can't find symbol: " + linked.missingSymbol, texts.missingSymbolExitCode);
    case LinkResult::Status::IllegalSymbol:
        unableToRun(texts.caption, texts.illegalSymbol, -1);
    default:
        unableToRun(texts.caption, texts.unloadable, -1);
    }
}
