// Opening a file or folder for the user with the desktop's chosen program (xdg-open), never
// through a shell: the path is one argument of its own.
#pragma once

#include <cstdint>

// Starts "xdg-open path" and does not wait for it. parameters and directory are not used on
// this platform (xdg-open takes one path). 1 when the program was started; else 0 with the
// errno value in *error.
int ZOA_ShellExecuteEx(const char* path, const char* parameters, const char* directory, uint32_t mode,
                       uint32_t* error);

// Nonzero when the desktop's own style draws the controls (our flat style sheets stay off).
int ZOA_IsGuiThemed();
