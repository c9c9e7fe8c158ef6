// The data the highscore and treasure dialogs read: lists that must agree in length, so no table or
// announcement is left short.
#include "assets/DataSet.h"
#include "resources/properties/PropertyManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three lists per mode must have one entry per column: the heading texts from the layout's string
// lists, and the column keys and label widths from the properties. The widths must also sum to no
// more than 260; for example 60, 100 and 100 sum to exactly 260 and pass, and one pixel more
// fails.
TEST(ScoreTreasureData, EachModesHighscoreColumnsHaveAKeyAWidthAndAHeading)
{
    dataset::LoadedDataSet& data = dataset::loaded();
    const auto& lists = data.layout().stringLists;
    ASSERT_TRUE(lists.count("HIGHSCORE_HEADERS"));
    EXPECT_EQ(lists.at("HIGHSCORE_HEADERS").size(), 4u) << "one title per table";
    // The loop variable is a std::string and not a const char*, so `mode + "_HIGHSCORE_..."`
    // builds each lookup key by concatenation.
    for (const std::string mode : {"CLASSIC", "ENDLESS"}) {
        ASSERT_TRUE(lists.count(mode + "_HIGHSCORE_HEADER_TEXTS")) << mode;
        const std::size_t headings = lists.at(mode + "_HIGHSCORE_HEADER_TEXTS").size();
        PropertyManager::StringArray* keys = data.properties().getArrayString(mode + "_HIGHSCORE_COLUMNS");
        PropertyManager::IntegerArray* widths = data.properties().getArrayInteger(mode + "_HIGHSCORE_LABEL_WIDTHS");
        // Both getters return pointers, and a null one means the property is absent, so the test
        // stops before dereferencing it.
        ASSERT_TRUE(keys && widths) << mode;
        EXPECT_EQ(keys->size(), headings) << mode;
        EXPECT_EQ(widths->size(), headings) << mode;
        int total = 0;
        for (unsigned i = 0; i < widths->size(); ++i)
            total += widths->elementAt(i);
        EXPECT_LE(total, 260) << mode << ": the columns fit between the dialog frame's sides";
    }
}

TEST(ScoreTreasureData, EveryBonusHasANameAndADescription)
{
    const auto& lists = dataset::loaded().layout().stringLists;
    // Both lists must exist before their sizes are compared; at() on a missing key would throw
    // instead.
    ASSERT_TRUE(lists.count("STRINGS_BONUS_ITEMS"));
    ASSERT_TRUE(lists.count("STRINGS_BONUS_DESCRIPTIONS"));
    // Only the counts are compared, which pairs each bonus name with the description at the same
    // index; the text itself is not checked.
    EXPECT_EQ(lists.at("STRINGS_BONUS_DESCRIPTIONS").size(), lists.at("STRINGS_BONUS_ITEMS").size());
}

} // namespace
