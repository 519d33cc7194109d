#pragma once
// The texts of a Launcher run as program strings: the application title and
// the argument text.
class KRString;

// The application title (a new reference): the one a program set, else the
// executable's file name without its extension.
KRString* defaultAppTitle();
// Takes over one reference of `title` (null clears it).
void setAppTitle(KRString* title);

// The argument text of the run (a new reference).
KRString* commandLineString();
// Starts the run's argument text (null for none); ends it.
void setCommandLine(const char* args);
void clearCommandLine();
