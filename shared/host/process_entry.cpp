#include "shared/host/process_entry.h"

#include "hostlayer/base/message_box.h"
#include "shared/host/module_resource.h"

namespace {

[[noreturn]] void unableToRun(const std::string& caption, const std::string& text, int exitCode) {
    host::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    host::showMessageBox(request);
    std::_Exit(exitCode);
}

}  // namespace

void (*linkOwnModule(const SymbolMap& symbols, const UnableToRunTexts& texts))() {
    auto module = ownProgramModule();
    if (!module) unableToRun(texts.caption, texts.noModule, -1);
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
