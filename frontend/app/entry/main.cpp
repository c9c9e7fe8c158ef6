#include "compat/host/CloseSignals.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/InfoOptions.h"
#include "runtime/DataDirectory.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    // `--help` and `--version` are answered before the game starts anything.
    if (const std::optional<int> answered = answerInfoOption(arguments, std::cout, std::cerr))
        return *answered;
    compat::host::closeWindowOnTerminationSignals();
    enterDataDirectory();
    return GameMain(arguments);
}
