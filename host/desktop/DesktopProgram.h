#pragma once
// The ink-parlour program: sets the services up from the command line, creates the surface (window or
// off-screen), starts the game (or the engine demo) and runs the frame loop until told to stop.

// Exit codes: 0 done, 1 could not start (no display, no GL), 2 bad command line or script.
int runDesktopProgram(int argc, const char* const* argv);
