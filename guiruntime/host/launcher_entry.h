#pragma once
// The process entry of Launcher: link the program module from resource 1111,
// run it, exit with code 0. A module that cannot be loaded or linked is
// reported in a message box captioned "Unable to run Korvo Basic module" and
// the process exits with code -1.
[[noreturn]] void launcherMain(int argc, char** argv);
