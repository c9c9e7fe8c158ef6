// The bar that marks the newest result in the score tables, as the game's own data set draws it: on
// every line of either mode's table it holds the letters of its line with room on every side, the
// tallest capital and the lowest tail included, and it keeps off the letters of every other line.
#include "support/program/WholeGameHeadless.h"

#include "frontend/support/SpriteBoxes.h"

#include "frontend/app/GameApp.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/title/HighscoreDialog.h"
#include "frontend/scores/Highscores.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceFactory.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/properties/Properties.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using testsupport::Box;

// The room the bar leaves around the letters of its line: above the tallest, below the lowest tails
// (a line's height has room for no more without the bar reaching the next line's letters or past the
// table), and before the first and after the last.
constexpr int kRoomAbove = 2;
constexpr int kRoomBelow = 1;
constexpr int kRoomAtTheEnds = 4;

// The smallest box holding both; an empty one holds nothing.
Box joined(const Box& a, const Box& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

class HighscoreMark : public testsupport::WholeGameHeadless {
protected:
    // The pixels line `line` of `label` inks on the screen: the line drawn alone by a label like it, on
    // a picture of one colour, where the picture changed.
    static Box inkOf(PixelFontLabel* label, std::size_t line)
    {
        Ref<PixelFontLabel> alone = createPixelFontLabel(std::string(), findLayoutElement("LABEL_HIGHSCORE_COLUMN"));
        alone->setAlignH(label->getAlignH());
        alone->setSize(label->getWidth(), label->getHeight());
        alone->setText(label->getLines()[line]);
        alone->invalidate();
        alone->fitHeightToText();
        constexpr int pad = 8;
        const int width = alone->getWidth() + 2 * pad, height = alone->getHeight() + 2 * pad;
        Ref<DirectDrawSurface> picture = createDirectDrawSurface(
            ResourceManager::getDirectDraw(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        EXPECT_NE(picture, nullptr);
        if (picture == nullptr || alone->getLinePositions().empty())
            return {};
        constexpr std::uint32_t blank = 0x00FF00FF;
        picture->fill(blank);
        alone->drawAt(picture.get(), pad, pad);
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((Surface::getPixel(picture.get(), x, y) & 0xFFFFFF) != blank) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        if (left == INT_MAX)
            return {};
        const Point& at = label->getLinePositions()[line];
        const Point& aloneAt = alone->getLinePositions()[0];
        return {label->getAbsoluteX() + at.x + left - pad - aloneAt.x,
                label->getAbsoluteY() + at.y + top - pad - aloneAt.y, right - left, bottom - top};
    }

    testsupport::PaintedAreas painted;
};

TEST_F(HighscoreMark, TheBarHoldsItsLineWithRoomAndKeepsOffTheOthers)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    const int rows = getResourceInt("INT_NUM_HIGHSCORES");
    ASSERT_GT(rows, 1);
    for (const char* mode : {"CLASSIC", "ENDLESS"}) {
        Highscores::Table& table = Highscores::instance().table(mode, false);
        for (HighscoreEntry& entry : table)
            entry.name = "Quigley";
    }
    for (const char* mode : {"CLASSIC", "ENDLESS"})
        for (int rank = 1; rank <= rows; ++rank) {
            SCOPED_TRACE(std::string(mode) + " line " + std::to_string(rank));
            Properties& config = GameApp::instance()->playerConfig().tree();
            config.setString("lastscoregame", mode);
            config.setInt("lastscorequattro", 0);
            config.setInt("lastscorerank", rank);
            Ref<Dialog> opened = openHighscoreDialog(GameApp::instance()->playerConfig());
            auto* dialog = dynamic_cast<HighscoreDialog*>(opened.get());
            ASSERT_NE(dialog, nullptr);
            canvas()->addSprite(dialog);
            frames(2);
            Sprite* bar = nullptr;
            std::vector<Box> others;
            Box line;
            for (Sprite* child : dialog->getTable()->getChildren()) {
                auto* column = dynamic_cast<SpriteContainer*>(child);
                if (column == nullptr) {
                    bar = child;
                    continue;
                }
                auto* heading = dynamic_cast<PixelFontLabel*>(column->getChildren()[0]);
                auto* values = dynamic_cast<PixelFontLabel*>(column->getChildren()[1]);
                ASSERT_NE(heading, nullptr);
                ASSERT_NE(values, nullptr);
                values->invalidate();
                others.push_back(inkOf(heading, 0));
                for (std::size_t k = 0; k < values->getLines().size(); ++k)
                    if (static_cast<int>(k) + 1 == rank)
                        line = joined(line, inkOf(values, k));
                    else
                        others.push_back(inkOf(values, k));
            }
            ASSERT_NE(bar, nullptr);
            const Box mark = testsupport::paintedBox(bar, painted);
            ASSERT_FALSE(line.empty());
            EXPECT_LE(mark.x + kRoomAtTheEnds, line.x) << mark << " " << line;
            EXPECT_GE(mark.x + mark.width, line.x + line.width + kRoomAtTheEnds) << mark << " " << line;
            EXPECT_LE(mark.y + kRoomAbove, line.y) << mark << " " << line;
            EXPECT_GE(mark.y + mark.height, line.y + line.height + kRoomBelow) << mark << " " << line;
            for (const Box& other : others)
                EXPECT_FALSE(mark.overlaps(other)) << "the bar " << mark << " covers letters at " << other;
            canvas()->removeSprite(dialog);
            frames(1);
        }
}

} // namespace
