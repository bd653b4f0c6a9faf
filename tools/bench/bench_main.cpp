// quillfen-bench MODE [options]: see each mode's file for its options and its figures.

#include "bench_modes.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "server") == 0) return qf::bench::serverMode(argc, argv);
    if (std::strcmp(mode, "frame") == 0) return qf::bench::frameMode(argc, argv);
    if (std::strcmp(mode, "trips") == 0) return qf::bench::tripsMode(argc, argv);
    std::fprintf(stderr, "usage: quillfen-bench server|frame|trips [options]\n");
    return 2;
}
