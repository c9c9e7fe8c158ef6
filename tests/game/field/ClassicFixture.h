// The classic field on the field fixture's canvas and clock: a small classic level (6 x 5 cells of 16
// pixels, two start rows of two colours, a new block every 100 ms), the classic score values in the
// property store, and the layout entries of the pipe, the cart's gold and the line bonus.
#pragma once

#include "FieldFixture.h"

#include "game/block/TempBlock.h"
#include "game/field/ClassicPlayScene.h"
#include "game/field/ScoreHandOver.h"
#include "game/level/ClassicLevel.h"

#include <string>

namespace classictest {

// Written into the blocktime attribute of both level definitions below.
constexpr int kBlockTime = 100;
// Stored as INT_SCORE_PER_CLEAR by classicProperties, so tests can check score against this
// constant.
constexpr int kScorePerClear = 500;
constexpr int kScorePerClearLine = 40;
// Stored as INT_FAST_BLOCK_TIME by classicProperties.
constexpr int kFastBlockTime = 20;

// Both level definitions carry the same attributes, with the id as the only input.
inline std::string classicLevelElement(const std::string& id)
{
    return "<classiclevel id=\"" + id +
           "\" width=\"6\" height=\"5\" blockwidth=\"16\" blockheight=\"16\" nrofinitlines=\"2\">"
           "<level blocktime=\"" +
           std::to_string(kBlockTime) +
           "\" nroflines=\"20\" goldspacing=\"1000\" specialspacing=\"1000\" multiplierratio=\"0\""
           " color1ratio=\"1\" color2ratio=\"1\"/>"
           "<level blocktime=\"" +
           std::to_string(kBlockTime) +
           "\" nroflines=\"20\" goldspacing=\"1000\" specialspacing=\"1000\" multiplierratio=\"0\""
           " color1ratio=\"1\" color2ratio=\"1\"/></classiclevel>";
}

// Starts from the field fixture's layout and swaps its classic level line for the small level, or
// empties it when withLevel is false. It also empties the menu button line when asked, then
// appends the classic entries.
inline std::string classicLayout(bool withLevel = true, bool withMenuButton = true)
{
    std::string text = fieldtest::fieldLayout();
    // Replaces text from the first match of start up to, but not including, the next newline. The
    // line is left blank rather than removed, so start must occur in the field layout.
    const auto replaceLine = [&text](const std::string& start, const std::string& with) {
        const std::size_t at = text.find(start);
        const std::size_t end = text.find('\n', at);
        text.replace(at, end - at, with);
    };
    replaceLine("  <classiclevel id=\"LEVEL_EASY_CLASSIC\"",
                withLevel ? "  " + classicLevelElement("LEVEL_EASY_CLASSIC") : std::string());
    if (!withMenuButton)
        replaceLine("  <buttonblit id=\"BUTTON_GAME_MENU_CLASSIC\"", "");
    // Cuts the closing tag and everything after it, so the appended entries land inside the root;
    // the raw string closes it again.
    text.erase(text.rfind("</Layout>"));
    return text + R"xml(
  <Rectangle id="RECT_LEVEL_BLOCKS_CLIP_RECT_CLASSIC" x="40" y="24" width="96" height="100"/>
  <Integer id="INT_MUSIC_START_DELAY">1000</Integer>
  <Float id="INT_LEVEL_RESUME_FADE_SPEED_CLASSIC">0.5</Float>
  <Integer id="INT_HOURGLASS_TOOL_DURATION">1000</Integer>
  <Integer id="INT_HOURGLASS_BLINK_START_TIME">600</Integer>
  <Integer id="INT_TREASURE_BLINK_TIME">200</Integer>
  <IntegerVector id="INT_MINE_CART_GOLD_XOFFSET_CLASSIC"><i>4</i><i>8</i></IntegerVector>
  <IntegerVector id="INT_MINE_CART_GOLD_YOFFSET_ENDLESS"><i>2</i><i>3</i></IntegerVector>
  <Point id="POINT_MINE_CART_GOLD_COLLECT_MIDDLE_POS" x="200" y="60"/>
  <Integer id="INT_MINE_CART_GOLD_COLLECT_SPEED_CLASSIC">20</Integer>
  <Integer id="INT_TOOL_ICON_REMOVE_MOVES_PER_FRAME">1</Integer>
  <Point id="POINT_JACK_HAPPY_SPARKLE_POS_CLASSIC" x="10" y="10"/>
  <Integer id="INT_MINE_CART_SOUND_STOP_X">-1000</Integer>
</Layout>)xml";
}

inline std::string classicProperties()
{
    // Builds a properties document holding the three score and timing integers, headed with
    // PropertyManager's schema location.
    return std::string("<?xml version=\"1.0\"?>\n<Properties xsi:noNamespaceSchemaLocation=\"") +
           PropertyManager::kSchemaLocation +
           "\" version=\"1.0\" language=\"en\" country=\"US\" lookandfeel=\"NORMAL\">\n"
           "<Integer id=\"INT_SCORE_PER_CLEAR\">" +
           std::to_string(kScorePerClear) +
           "</Integer>\n"
           "<Integer id=\"INT_SCORE_PER_CLEAR_LINE\">" +
           std::to_string(kScorePerClearLine) +
           "</Integer>\n"
           "<Integer id=\"INT_FAST_BLOCK_TIME\">" +
           std::to_string(kFastBlockTime) + "</Integer>\n</Properties>\n";
}

// Reaches into the classic field's state.
class ClassicProbe : public ClassicPlayScene {
public:
    using ClassicPlayScene::ClassicPlayScene;
    using ClassicPlayScene::addPipeBlock;
    using PlayScene::pendingSprites;
    // Holds the pipe back so a test's grid keeps its rows.
    void holdPipe() { static_cast<ClassicLevel*>(level.get())->setBlockTime(1 << 30); }
    using PlayScene::speedUpActive;
    using PlayScene::speedUpUsed;
    using PlayScene::timers;
};

class ClassicFixture : public fieldtest::FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        // The properties go into the store before the layout loads, and the test stops here unless
        // parse returns 1.
        ASSERT_EQ(app->getPropertyManager()->parse(classicProperties().c_str()), 1);
        loadLayout(classicLayout());
    }

    void TearDown() override
    {
        // The field is dropped before the base teardown runs.
        dropField(classic);
        // The hand-over state is program-wide; a level end leaves it set.
        ScoreHandOver::instance().reset();
        FieldFixture::TearDown();
    }

    // The classic field, shown and run until it plays (phase 4).
    ClassicProbe* playingClassic()
    {
        // Keeps driving the shown field until its phase reaches Playing.
        return showField(classic, [&] { return classic->getPhase() == PlayPhase::Playing; });
    }

    // Replaces the field's grid (not the pipe) with the grid text's blocks, shown on the canvas.
    void setGrid(const std::string& text)
    {
        // Every cell of the grid is rewritten, so cells the text leaves out are emptied rather
        // than kept.
        Level* level = classic->getLevel();
        const std::vector<std::string> lines = leveltest::splitLines(text);
        for (int y = 0; y < level->getRows(); ++y)
            for (int x = 0; x < level->getColumns(); ++x) {
                // The old block's sprite leaves the canvas before the cell is overwritten.
                if (Block* old = level->getBlock(x, y))
                    canvas->removeSprite(old);
                // Rows past the text's last line and columns past a line's end read as '.'. For
                // example, "RG\nB" on the 6 x 5 grid fills (0,0), (1,0) and (0,1) and clears the
                // other 27 cells.
                const char code = y < static_cast<int>(lines.size()) &&
                                          x < static_cast<int>(lines[static_cast<std::size_t>(y)].size())
                                      ? lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                                      : '.';
                // Stays null for codes of type BlockTypeNone, so setBlock clears the cell.
                Ref<Block> block;
                // New blocks get multiplier 1 and the final true argument.
                if (leveltest::typeOfCode(code) != BlockTypeNone)
                    block = makeRef<Block>(level, x, y, leveltest::typeOfCode(code), leveltest::colourOfCode(code), 1,
                                           true);
                level->setBlock(x, y, block.get());
                if (block)
                    block->addToCanvas(canvas);
            }
    }

    Block* cell(int x, int y) const { return classic->getLevel()->getBlock(x, y); }
    // Counts the rows that hold at least one block, wherever they are; gaps between rows are not
    // measured. Blocks only in rows 3 and 4 give 2.
    int rowsHeld() const
    {
        int rows = 0;
        for (int y = 0; y < classic->getLevel()->getRows(); ++y)
            for (int x = 0; x < classic->getLevel()->getColumns(); ++x)
                if (cell(x, y)) {
                    ++rows;
                    // One block is enough for the row, so the scan moves on to the next row.
                    break;
                }
        return rows;
    }

    // The field under test, handed to showField and released by dropField in TearDown.
    Ref<ClassicProbe> classic;
};

} // namespace classictest
