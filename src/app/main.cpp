/*
 * Hands the arguments, without the program's name, to the parser, then runs the game; a parsing
 * error exits with 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::RunOptions options;
    std::string error;
    if (!app::ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return app::RunGame(options);
}
