/*
 * Turns a message box request into an SDL dialog and its outcome back into an answer. The button
 * ids link the two halves: they go out with the buttons and come back in the hit value. The call
 * blocks until the dialog closes.
 */
#include "hostlayer/video/desktop_message_box.h"

#include <SDL.h>

#include <string>

#include "hostlayer/base/windows1252.h"

namespace host {
namespace {
constexpr int kOkButton = 1;
constexpr int kCancelButton = 0;
}  // namespace

std::optional<MessageAnswer> showDesktopMessageBox(const MessageBoxRequest& request) {
    const bool okCancel = request.buttons == MessageButtons::OkCancel;
    const bool okIsDefault = request.defaultAnswer == MessageAnswer::Ok;
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    // A lone OK button takes the Return key whatever default was requested.
    buttons[count++] = {okIsDefault || !okCancel ? static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) : 0u,
                        kOkButton, "OK"};
    if (okCancel) {
        // Escape belongs to Cancel; when Cancel is also the default, it carries both keys.
        Uint32 flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        if (!okIsDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons[count++] = {flags, kCancelButton, "Cancel"};
    }
    SDL_MessageBoxData data{};
    data.flags = (request.warningIcon ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                 SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // Named strings, because data keeps bare pointers into them until SDL_ShowMessageBox returns.
    const std::string caption = windows1252ToUtf8(request.caption);
    const std::string text = windows1252ToUtf8(request.text);
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    // Matches neither button id, so a dialog closed without a button stays distinguishable.
    int hit = -1;
    if (SDL_ShowMessageBox(&data, &hit) != 0) return std::nullopt;
    if (hit == kOkButton) return MessageAnswer::Ok;
    if (hit == kCancelButton) return MessageAnswer::Cancel;
    // Closed without a button: a box with Cancel takes that, else OK.
    return okCancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

}  // namespace host
