#include "compat/host/CloseSignals.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/StandardStreams.h"
#include "runtime/DataDirectory.h"

int main(int argc, char** argv)
{
    holdStandardStreams();
    compat::host::closeWindowOnTerminationSignals();
    enterDataDirectory();
    return GameMain(std::vector<std::string>(argv, argv + argc));
}
