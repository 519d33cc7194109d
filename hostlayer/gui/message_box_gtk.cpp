/*
 * Builds a GTK message dialog from a request, runs it modally and maps the response back to an
 * answer. The index of a button in its table serves as its response id, which ties together adding
 * the buttons, choosing the default and reading the result. The dialog is destroyed only after
 * runModalDialog has returned.
 */
#include "hostlayer/gui/message_box_gtk.h"

#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/modal_dialog_gtk.h"

namespace host::gui {
namespace {

struct Button {
    const char* label;
    MessageAnswer answer;
};

}  // namespace

std::optional<MessageAnswer> showGtkMessageBox(const MessageBoxRequest& request) {
    DefaultFpuControl fpu;
    if (!startGtk()) return std::nullopt;
    const GtkMessageType type = request.warningIcon ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    // The "%s" keeps percent signs in the message from being read as format directives.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                            toUtf8(request.text).c_str());
    if (!request.detail.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", toUtf8(request.detail).c_str());
    gtk_window_set_title(GTK_WINDOW(box), toUtf8(request.caption).c_str());

    static constexpr Button kOk[] = {{"OK", MessageAnswer::Ok}};
    static constexpr Button kOkCancel[] = {{"OK", MessageAnswer::Ok}, {"Cancel", MessageAnswer::Cancel}};
    static constexpr Button kYesNoCancel[] = {
        {"_Yes", MessageAnswer::Yes}, {"_No", MessageAnswer::No}, {"Cancel", MessageAnswer::Cancel}};
    // One OK button stands unless the request asks for one of the other two sets.
    const Button* buttons = kOk;
    int count = 1;
    if (request.buttons == MessageButtons::OkCancel) buttons = kOkCancel, count = 2;
    if (request.buttons == MessageButtons::YesNoCancel) buttons = kYesNoCancel, count = 3;
    for (int i = 0; i < count; ++i) gtk_dialog_add_button(GTK_DIALOG(box), buttons[i].label, i);
    for (int i = 0; i < count; ++i) {
        if (buttons[i].answer == request.defaultAnswer) gtk_dialog_set_default_response(GTK_DIALOG(box), i);
    }

    const int response = runModalDialog(box);
    destroyDialog(box);
    // GTK's own response codes are negative, so they fail this test; in the Yes/No/Cancel set
    // response 1 gives No.
    if (response >= 0 && response < count) return buttons[response].answer;
    // Closed without a button (Escape, the close box): Cancel where there is one.
    return count > 1 ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

}  // namespace host::gui
