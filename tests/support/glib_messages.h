#pragma once
// GLib-based libraries report a warning or a critical as a line on stderr
// such as "Gtk-WARNING **: ..." or "GLib-GObject-CRITICAL **: ...".
#include <regex>
#include <string>

inline bool hasGlibComplaint(const std::string& err) {
    static const std::regex complaint("-(WARNING|CRITICAL) \\*\\*");
    return std::regex_search(err, complaint);
}
