/*
 * Hands the command line to runDesktopProgram and returns its result.
 */
#include "DesktopProgram.h"

int main(int argc, char** argv) { return runDesktopProgram(argc, argv); }
