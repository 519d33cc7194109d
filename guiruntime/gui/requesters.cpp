/*
 * Offers message boxes and font, colour, directory and file requesters as commands, and implements
 * plain message boxes on the host layer. The command functions convert arguments and results and
 * pass the work to guiDriver(). The free functions notify, confirm and proceed instead go through
 * ask, which builds one host request and waits for its answer. The colour requester leaves its
 * result in a shared variable that the three component commands read afterwards. Message commands
 * and the other requesters are registered by separate functions.
 */
#include "guiruntime/gui/requesters.h"

#include "guiruntime/font/krfont.h"
#include "guiruntime/gui/gui_driver.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/program/program_text.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/message_box.h"
#include "shared/run/command_thunk.h"

namespace {

host::MessageAnswer ask(const std::string& text, bool serious, host::MessageButtons buttons,
                        host::MessageAnswer defaultAnswer) {
    host::MessageBoxRequest request;
    request.caption = adopted(defaultAppTitle())->str();
    request.text = text;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    request.warningIcon = serious;
    return host::showMessageBox(request);
}

void notifyCommand(KRString* text, int serious) {
    guiDriver()->notify(text->str(), serious != 0);
}

int confirmCommand(KRString* text, int serious) {
    return guiDriver()->confirm(text->str(), serious != 0) ? 1 : 0;
}

int proceedCommand(KRString* text, int serious) {
    return guiDriver()->proceed(text->str(), serious != 0);
}

int requestFontCommand() {
    return handleOf(guiDriver()->requestFont());
}

// The colour of the last confirmed colour requester.
uint32_t requestedColour = 0xFFFFFFFF;

int requestColorCommand(int red, int green, int blue) {
    // Each component keeps only its low eight bits, so 256 becomes 0 and -1 becomes 255. Red 255,
    // green 128 and blue 0 pack to 0xFF8000.
    uint32_t rgb = (static_cast<uint32_t>(red & 255) << 16) | ((green & 255) << 8) | (blue & 255);
    // Leaving before the store keeps the earlier colour readable after a refused request.
    if (!guiDriver()->requestColor(rgb)) return 0;
    requestedColour = rgb;
    return 1;
}

// Until a colour request succeeds the stored value is 0xFFFFFFFF, so each of the three component
// commands returns 255.
int requestedRed() {
    return (requestedColour >> 16) & 255;
}

int requestedGreen() {
    return (requestedColour >> 8) & 255;
}

int requestedBlue() {
    return requestedColour & 255;
}

// Replaces a null from the driver with the empty string, so the directory and file commands hand
// back a string object even when nothing was chosen.
KRString* orEmpty(KRString* text) {
    return text ? text : KRString::empty();
}

KRString* requestDirCommand(KRString* prompt, KRString* path) {
    return orEmpty(guiDriver()->requestDir(prompt, path));
}

KRString* requestFileCommand(KRString* prompt, KRString* extensions, int save, KRString* defaultName) {
    return orEmpty(guiDriver()->requestFile(prompt, extensions, save != 0, defaultName));
}

}  // namespace

void notify(const std::string& text, bool serious) {
    ask(text, serious, host::MessageButtons::Ok, host::MessageAnswer::Ok);
}

bool confirm(const std::string& text, bool serious) {
    return ask(text, serious, host::MessageButtons::OkCancel, host::MessageAnswer::Ok) == host::MessageAnswer::Ok;
}

int proceed(const std::string& text, bool serious) {
    // Whatever is neither Yes nor No counts as cancel through the default case.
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

void registerGuiRequesterCommands(SymbolAdder add) {
    registerCommand<requestFontCommand>(add, "%RequestFont");
    // The values after the equals signs stand in for omitted arguments: a bare RequestColor passes
    // 255, 255, 255.
    registerCommand<requestColorCommand>(add, "%RequestColor%red=255%green=255%blue=255");
    registerCommand<requestedRed>(add, "%RequestedRed");
    registerCommand<requestedGreen>(add, "%RequestedGreen");
    registerCommand<requestedBlue>(add, "%RequestedBlue");
    registerCommand<requestDirCommand>(add, "$RequestDir$prompt=\"\"$path=\"\"");
    registerCommand<requestFileCommand>(add, "$RequestFile$prompt=\"\"$exts=\"\"%save=0$defname=\"\"");
}
