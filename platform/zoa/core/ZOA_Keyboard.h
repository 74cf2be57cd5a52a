// The console keyboard, polled without waiting: a program that runs long work asks between two
// pauses whether a key was pressed (Esc cancels, any other key is read and ignored).
//
// Standard input that is not a terminal (a pipe, a file, /dev/null) never has a key waiting, so a
// program run from a script never stops or blocks on it. On a terminal the first poll turns off
// line buffering and echo so that a single key arrives at once; the terminal's settings come back
// at exit and on SIGINT, SIGTERM and SIGHUP.
#pragma once

inline constexpr int ZOA_KEY_ESCAPE = 27;

// Nonzero when a key is waiting on the console.
int ZOA_KbHit();
// The waiting key, or -1 when none is waiting (never blocks).
int ZOA_GetChar();
