// An application that goes without its orderly exit (a start that failed half-way) takes its players
// with it: the field's services and the statistics must not answer from them afterwards.
#include "support/BoundedWait.h"
#include "support/WholeGameHeadless.h"

#include "frontend/app/GameFieldServices.h"
#include "game/field/FieldServices.h"
#include "game/stats/StatsManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

class GameAppLifetime : public testsupport::WholeGameHeadless {};

TEST_F(GameAppLifetime, AnApplicationDeletedWithoutItsExitLeavesNoServicesAnsweringFromItsPlayers)
{
    // Without its exit the application does not give back what it loaded, so it goes in a child that
    // ends without the leak check a whole test program's end makes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Started as far as its first frame: the application has installed the services from its players.
        launchProgram();
        bool fine = !HasFailure() && &FieldServices::get() == &GameFieldServices::instance() &&
                    StatsManager::instance().getPlayerFiles() == &GameFieldServices::instance();
        delete app;
        app = nullptr;
        fine = fine && &FieldServices::get() != &GameFieldServices::instance() &&
               StatsManager::instance().getPlayerFiles() == nullptr && FieldServices::get().getCurrentPlayer().empty();
        std::fflush(nullptr);
        ::_exit(fine ? 0 : 1);
    }
    EXPECT_EQ(testsupport::waitForChild(child, 60), 0)
        << "after the application went, the field's services or the statistics still answered from its players";
}

} // namespace
