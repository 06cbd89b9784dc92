// Writes the program's manual page, made from the same option table as --help.

#include "DesktopOptions.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write-man-page OUT.6\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << desktopManPage();
    return out.flush() ? 0 : 1;
}
