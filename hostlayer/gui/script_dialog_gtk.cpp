/*
 * Puts a page's script dialog to the user as a GTK message box, or answers it from the scripted
 * list without showing anything. Both routes record the result in the WebKit dialog through the
 * same function. The scripted route does so before returning to the caller; the other does it in a
 * callback once the box is answered, holding a reference to the WebKit dialog until then.
 */
#include "hostlayer/gui/script_dialog_gtk.h"

#include <unistd.h>

#include <string>

#include "hostlayer/base/scripted_answers.h"
#include "hostlayer/gui/modal_dialog_gtk.h"

namespace host::gui {
namespace {

// The page's answer: confirmed or not, and a prompt's text.
void give(WebKitScriptDialog* dialog, bool confirmed, const char* text) {
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // A prompt left without text is cancelled (null to the page).
            if (confirmed) webkit_script_dialog_prompt_set_text(dialog, text);
            break;
        // An alert has no answer to record.
        default:
            break;
    }
}

std::string pageTitle(WebKitWebView* web) {
    const char* title = webkit_web_view_get_title(web);
    // An untitled page is named by its address, or by nothing if it has none.
    if (title && *title) return title;
    const char* uri = webkit_web_view_get_uri(web);
    return uri ? uri : "";
}

bool answeredByScript(const std::string& title, WebKitScriptDialog* dialog) {
    const std::optional<std::string> answer = nextScriptedAnswer("KORVO_SCRIPT_DIALOG_ANSWERS");
    if (!answer) return false;
    std::string line = title + ": " + webkit_script_dialog_get_message(dialog);
    // Keeps each dialog on one line: the title "Form" and a message "Save?" and "Now" on two lines
    // come out as "Form: Save? Now".
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    line += '\n';
    ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
    // Only the exact word "cancel" cancels. An empty entry confirms and gives a prompt an empty
    // text.
    give(dialog, *answer != "cancel", answer->c_str());
    return true;
}

GtkWidget* makeDialog(WebKitWebView* web, const std::string& title, WebKitScriptDialog* dialog,
                      GtkWidget** entry) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    // For a view outside any window this returns the topmost ancestor, which may not be a window,
    // hence the check before the cast.
    GtkWidget* owner = gtk_widget_get_toplevel(GTK_WIDGET(web));
    GtkWidget* box = gtk_message_dialog_new(gtk_widget_is_toplevel(owner) ? GTK_WINDOW(owner) : nullptr,
                                            GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE,
                                            "%s", webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(GTK_DIALOG(box), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    *entry = nullptr;
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        *entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(*entry), webkit_script_dialog_prompt_get_default_text(dialog));
        // Enter in the text field triggers the default response, which is OK.
        gtk_entry_set_activates_default(GTK_ENTRY(*entry), TRUE);
        gtk_container_add(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))), *entry);
    }
    return box;
}

}  // namespace

void answerScriptDialog(WebKitWebView* web, WebKitScriptDialog* dialog) {
    const std::string title = pageTitle(web);
    if (answeredByScript(title, dialog)) return;
    GtkWidget* entry = nullptr;
    GtkWidget* box = makeDialog(web, title, dialog, &entry);
    // The page's dialog stays open until the answer; closing it lets the page go on.
    webkit_script_dialog_ref(dialog);
    showDialog(box, [dialog, entry](int response) {
        // Any other response, such as closing the box, counts as cancelling.
        const bool confirmed = response == GTK_RESPONSE_OK;
        // The text belongs to the entry, so the box must still exist when this runs.
        give(dialog, confirmed, entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : nullptr);
        // The answer has to be recorded before closing, which resumes the page, and the reference
        // is dropped last.
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
    });
}

}  // namespace host::gui
