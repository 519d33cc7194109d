#pragma once
// A page's script dialogs (alert, confirm, prompt and the leave-page
// question) as GTK dialogs above the view's window, titled with the page's
// title. The dialog does not wait: the message pump runs it like every other
// window, and its answer goes back to the page when it is given; the page
// waits, the program does not.
//
// Tests answer them through the environment: while
// KORVO_SCRIPT_DIALOG_ANSWERS holds a comma-separated list (see
// hostlayer/base/scripted_answers.h), no dialog is shown; each is written to
// stderr as "title: message" and answered by the next entry: "cancel" cancels,
// anything else confirms and is a prompt's text.
#include <webkit2/webkit2.h>

namespace host::gui {

void answerScriptDialog(WebKitWebView* web, WebKitScriptDialog* dialog);

}  // namespace host::gui
