// The message loop: the platform's turn, with the shell's and the movie's messages noted before
// dispatch and, run by a test in lock-step, a frame only when the test has asked for it.
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/LockStep.h"
#include "platform/app/ProgramRun.h"

bool runLoopTurn(Application& app, int& status)
{
    LoopTurnHooks hooks;
    hooks.look = takeShellMessage;
    hooks.frameAllowed = LockStep::frameAllowed;
    hooks.frameRan = LockStep::frameRan;
    return runMessageTurn(app, status, hooks);
}

int runMessageLoop(Application& app)
{
    int status = 0;
    while (runLoopTurn(app, status)) {
    }
    return status;
}
