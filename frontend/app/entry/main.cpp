#include "compat/host/CloseSignals.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/InfoOptions.h"
#include "frontend/app/entry/StandardStreams.h"
#include "runtime/DataDirectory.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    // `--help` and `--version` are answered before the game starts anything, on the streams as the
    // caller left them: a closed output is then told as a failure rather than written to nowhere, and so
    // is a pipe whose reader has gone, as the update run tells it, instead of a death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (const std::optional<int> answered = answerInfoOption(arguments, std::cout, std::cerr))
        return *answered;
    std::signal(SIGPIPE, SIG_DFL);
    holdStandardStreams();
    compat::host::closeWindowOnTerminationSignals();
    enterDataDirectory();
    return GameMain(arguments);
}
