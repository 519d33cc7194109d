#pragma once
// The code the process exits with once its program has run: 0, unless the
// run asked for another (a program ended because it could only hang).

void setProcessExitCode(int code);
int processExitCode();
