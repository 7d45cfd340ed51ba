// Writes the manual page stackcalc.1, made from the text of stackcalc --help,
// to the file named by its one argument.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/usage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_manpage OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << ManPage(STACKCALC_VERSION);
    out.close();
    if (!out) {
        std::cerr << "make_manpage: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
