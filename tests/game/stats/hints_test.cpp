// Hint numbers read from stored data: only the numbers of the hint stocks become hints, so a damaged
// statistics file or saved game never names a place past the end of a stock.
#include "game/stats/Hints.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

TEST(HintNumbers, OnlyTheStocksPlacesAreHints)
{
    struct Case {
        const char* name;
        int number;
        std::optional<Hint> expected;
    };
    const Case cases[] = {
        {"below the first", -1, std::nullopt},
        {"the first", 0, kHintClickAGroup},
        {"the last", kHintKinds - 1, kHintRainbow},
        {"one past the last", kHintKinds, std::nullopt},
        {"the largest int", std::numeric_limits<int>::max(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Hint> hint = hintOfNumber(c.number);
        EXPECT_TRUE(hint == c.expected) << c.name << ": " << (hint ? std::to_string(*hint) : "no hint");
    }
}

} // namespace
