#include "guiruntime/gui/requesters.h"

#include "guiruntime/run/run_step.h"
#include "guiruntime/run/system_commands.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/message_box.h"
#include "runtime/core/run/command_thunk.h"

namespace {

host::MessageAnswer ask(const std::string& text, bool serious, host::MessageButtons buttons,
                        host::MessageAnswer defaultAnswer) {
    KRString* title = defaultAppTitle();
    host::MessageBoxRequest request;
    request.caption = title->str();
    KRObject::release(title);
    request.text = text;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    request.warningIcon = serious;
    return host::showMessageBox(request);
}

void notifyCommand(KRString* text, int serious) {
    notify(text->str(), serious != 0);
}

int confirmCommand(KRString* text, int serious) {
    return confirm(text->str(), serious != 0) ? 1 : 0;
}

int proceedCommand(KRString* text, int serious) {
    return proceed(text->str(), serious != 0);
}

}  // namespace

void notify(const std::string& text, bool serious) {
    ask(text, serious, host::MessageButtons::Ok, host::MessageAnswer::Ok);
}

bool confirm(const std::string& text, bool serious) {
    return ask(text, serious, host::MessageButtons::OkCancel, host::MessageAnswer::Ok) == host::MessageAnswer::Ok;
}

int proceed(const std::string& text, bool serious) {
    switch (ask(text, serious, host::MessageButtons::YesNoCancel, host::MessageAnswer::Yes)) {
        case host::MessageAnswer::Yes: return 1;
        case host::MessageAnswer::No: return 0;
        default: return -1;
    }
}

void registerRequesterCommands(SymbolAdder add) {
    registerCommand<notifyCommand>(add, "Notify$text%serious=0");
    registerCommand<confirmCommand>(add, "%Confirm$text%serious=0");
    registerCommand<proceedCommand>(add, "%Proceed$text%serious=0");
}
