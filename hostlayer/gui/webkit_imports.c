/* The WebKitGTK functions of the HTML view, bound on first use
 * (hostlayer/base/lazy_import.h), so that only programs with an HTML view
 * load the web library. */
#include "hostlayer/base/lazy_import.h"

KORVO_LAZY_LIBRARY(webkit, KORVO_SONAME_webkit)
KORVO_LAZY_IMPORT(webkit, webkit_navigation_action_get_request)
KORVO_LAZY_IMPORT(webkit, webkit_navigation_policy_decision_get_navigation_action)
KORVO_LAZY_IMPORT(webkit, webkit_navigation_policy_decision_get_type)
KORVO_LAZY_IMPORT(webkit, webkit_policy_decision_ignore)
KORVO_LAZY_IMPORT(webkit, webkit_uri_request_get_uri)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_can_go_back)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_can_go_forward)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_evaluate_javascript)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_get_type)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_get_uri)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_go_back)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_go_forward)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_is_loading)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_load_uri)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_new)
KORVO_LAZY_IMPORT(webkit, webkit_web_view_stop_loading)
