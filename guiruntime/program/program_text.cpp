/*
 * Keeps the application title and the argument text as counted strings: each variable holds one
 * reference, and the getters hand out another.
 */
#include "guiruntime/program/program_text.h"

#include <string>

#include "guiruntime/errors/program_state.h"
#include "guiruntime/string/krstring.h"

namespace {

KRString* appTitle = nullptr;
KRString* commandLine = nullptr;

}  // namespace

KRString* defaultAppTitle() {
    if (!appTitle) appTitle = new KRString(appTitleText().c_str());
    return appTitle->retain();
}

void setAppTitle(KRString* title) {
    // The caller's own reference keeps the title alive even when it is the very string released
    // here. After a null title, defaultAppTitle builds the string again from appTitleText.
    KRObject::release(appTitle);
    appTitle = title;
    const std::string text = title ? title->str() : std::string();
    setAppTitleText(title ? &text : nullptr);
}

KRString* commandLineString() {
    return commandLine ? commandLine->retain() : KRString::empty();
}

void setCommandLine(const char* args) {
    commandLine = args ? new KRString(args) : KRString::empty();
}

void clearCommandLine() {
    KRObject::release(commandLine);
    commandLine = nullptr;
}
