// An application that goes without its orderly exit (a start that failed half-way) takes its players
// with it and gives back what it loaded: the field's services and the statistics must not answer from
// its players afterwards, and the layouts it loaded are gone with it.
#include "support/program/WholeGameHeadless.h"

#include "frontend/app/GameFieldServices.h"
#include "game/field/FieldServices.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"

#include <gtest/gtest.h>

namespace {

class GameAppLifetime : public testsupport::WholeGameHeadless {};

TEST_F(GameAppLifetime, AnApplicationDeletedWithoutItsExitLeavesNoServicesAnsweringFromItsPlayers)
{
    // Started by the fixture as far as the title: the application has installed the services from its
    // players and loaded the layouts.
    ASSERT_EQ(&FieldServices::get(), &GameFieldServices::instance());
    ASSERT_EQ(StatsManager::instance().getPlayerFiles(), &GameFieldServices::instance());
    ASSERT_NE(LayoutDocument::document(LayoutDocument::kBase), nullptr);

    delete app;
    app = nullptr;
    EXPECT_NE(&FieldServices::get(), &GameFieldServices::instance());
    EXPECT_EQ(StatsManager::instance().getPlayerFiles(), nullptr);
    EXPECT_EQ(FieldServices::get().getCurrentPlayer(), "") << "the quiet services answer";
    EXPECT_EQ(LayoutDocument::document(LayoutDocument::kBase), nullptr);
    EXPECT_EQ(LayoutDocument::document(LayoutDocument::kLanguage), nullptr);
    EXPECT_EQ(LayoutDocument::propertyStore(), nullptr);
}

} // namespace
