// An application that goes without its orderly exit (a start that failed half-way, a test's own) takes
// its players with it: the field's services and the statistics must not answer from them afterwards.
#include "support/WholeGameHeadless.h"

#include "frontend/app/GameFieldServices.h"
#include "game/field/FieldServices.h"
#include "game/stats/StatsManager.h"

#include <gtest/gtest.h>

namespace {

class GameAppLifetime : public testsupport::WholeGameHeadless {};

TEST_F(GameAppLifetime, AnApplicationDeletedWithoutItsExitLeavesNoServicesAnsweringFromItsPlayers)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_EQ(&FieldServices::get(), &GameFieldServices::instance());
    ASSERT_EQ(StatsManager::instance().getPlayerFiles(), &GameFieldServices::instance());

    delete app;
    app = nullptr;
    EXPECT_NE(&FieldServices::get(), &GameFieldServices::instance());
    EXPECT_EQ(StatsManager::instance().getPlayerFiles(), nullptr);
    EXPECT_EQ(FieldServices::get().getCurrentPlayer(), "") << "the quiet services answer";
}

} // namespace
