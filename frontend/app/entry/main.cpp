#include "compat/host/CloseSignals.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/InfoOptions.h"
#include "frontend/app/entry/StandardStreams.h"
#include "runtime/DataDirectory.h"

#include <csignal>
#include <iostream>

namespace {

void keepRunningWhenAReaderGoes(int) {}

// A write to a pipe or socket whose reader has gone fails with EPIPE rather than killing the program:
// `quarrytide 2>&1 | tee game.txt` from a terminal that is then closed loses its reader first, and the
// game still has its files to save on its way out, or a line to say before a save. Caught by a handler
// that does nothing rather than ignored: exec sets a caught signal back to its default but keeps an
// ignored one ignored, so the programs the game starts (its box process, xdg-open and the browser it
// opens) get SIGPIPE as any program does. `--help`, `--version` and the update run tell such a failed
// write; elsewhere the game goes on as a write to a closed output does.
void surviveReadersThatGo()
{
    struct sigaction quiet {};
    quiet.sa_handler = keepRunningWhenAReaderGoes;
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &quiet, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    surviveReadersThatGo();
    // `--help` and `--version` are answered before the game starts anything, on the streams as the
    // caller left them: a closed output or a reader gone is then told as a failure rather than written
    // to nowhere.
    if (const std::optional<int> answered = answerInfoOption(arguments, std::cout, std::cerr))
        return *answered;
    holdStandardStreams();
    compat::host::closeWindowOnTerminationSignals();
    enterDataDirectory();
    return GameMain(arguments);
}
