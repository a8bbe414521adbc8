// Starts a program with the moment of its start in its environment: the monotonic clock is read
// right before exec, so the program's own first-frame report covers loading the libraries too.
//   ui_launch <program> [arguments...]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_launch <program> [arguments...]\n");
        return 2;
    }
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    setenv("VELKIN_BENCH_T0_NS", std::to_string(ns).c_str(), 1);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "ui_launch: cannot start %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
