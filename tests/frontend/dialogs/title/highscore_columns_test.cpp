// The highscore tables as the game's own data set draws them: every value a column can hold, at its
// widest in the real font, stands on one line inside its column, and no row ever breaks and pushes the
// rows below it down; the table's title takes at most two lines, and the dialog stays on the screen.
#include "support/WholeGameHeadless.h"

#include "support/DialogRectangles.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/title/HighscoreDialog.h"
#include "frontend/scores/Highscores.h"
#include "platform/font/BitmapFont.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/PixelFontInputLabel.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class HighscoreColumns : public testsupport::WholeGameHeadless {
protected:
    static constexpr int kColumnGap = 5;

    // The widest text of `count` characters taken from `choices` in the font.
    static std::string widest(BitmapFont& font, const std::string& choices, int count)
    {
        std::string best;
        for (char c : choices) {
            if (static_cast<unsigned char>(c) >= 128)
                continue; // the font draws ASCII only
            const std::string candidate(static_cast<std::size_t>(count), c);
            if (best.empty() || font.measureMarkup(candidate) > font.measureMarkup(best))
                best = candidate;
        }
        return best;
    }

    // The label shows each row of its text on a line of its own, and each row but `runsOn` fits its
    // width by the label's own rule, with `spare` pixels left over.
    static void expectRowsFit(PixelFontLabel* label, std::size_t rows, const std::string& runsOn, int spare,
                              const std::string& what)
    {
        label->invalidate();
        EXPECT_EQ(label->getLines().size(), rows) << what << ": \"" << label->getText() << "\"";
        std::istringstream text(label->getText());
        for (std::string row; std::getline(text, row);) {
            if (row != runsOn) {
                EXPECT_LT(label->styledWidth(row) + spare, label->getWidth())
                    << what << ": \"" << row << "\" is " << label->styledWidth(row) << " pixels wide";
            }
        }
    }
};

// Every row holds the widest numbers: scores to seven digits, levels to three, depths to four (the format
// rounds, so 9999.4 m is the deepest of four digits). The names are the made-up ones a new table holds,
// and on the last row the longest the name entry takes, of its widest character: that one is wider than
// any column the dialog has room for, and runs on without breaking its row.
TEST_F(HighscoreColumns, TheWidestValueOfEveryColumnFitsItOnOneLine)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    const TiXmlElement* column = findLayoutElement("LABEL_HIGHSCORE_COLUMN");
    ASSERT_NE(column, nullptr);
    Ref<PixelFontLabel> probe(createPixelFontLabel("0", column));
    ASSERT_NE(probe->getFont(), nullptr);
    BitmapFont& font = *probe->getFont();

    Ref<PixelFontInputLabel> entry(createInputLabel(findLayoutElement("LABEL_NAME_ENTRY")));
    ASSERT_GT(entry->getMaxLength(), 0);
    const std::string longest = widest(font, PixelFontInputLabel::defaultCharacterSet(), entry->getMaxLength());
    const std::string digits = "123456789";
    HighscoreEntry wide;
    wide.score = std::stoi(widest(font, digits, 7));
    wide.level = std::stoi(widest(font, digits, 3));
    wide.gold = wide.score;
    wide.depth = std::stod(widest(font, digits, 4)) + 0.4;
    const LayoutStringList& madeUp = getResourceList("LIST_HIGHSCORE_DUMMY_NAMES");
    ASSERT_FALSE(madeUp.empty());
    const int rows = getResourceInt("INT_NUM_HIGHSCORES");
    ASSERT_GT(rows, 1);
    for (const char* mode : {"CLASSIC", "ENDLESS"})
        for (bool quattro : {false, true}) {
            Highscores::Table& table = Highscores::instance().table(mode, quattro);
            table.clear();
            for (int r = 0; r < rows; ++r) {
                table.push_back(wide);
                table.back().name = r + 1 < rows ? madeUp[static_cast<std::size_t>(r) % madeUp.size()] : longest;
            }
        }
    std::string widestMadeUp;
    for (const std::string& name : madeUp)
        if (font.measureMarkup(name) > font.measureMarkup(widestMadeUp))
            widestMadeUp = name;

    Dialog* opened = openHighscoreDialog();
    ASSERT_NE(opened, nullptr);
    canvas()->addSprite(opened);
    frames(2);
    auto* dialog = dynamic_cast<HighscoreDialog*>(opened);
    ASSERT_NE(dialog, nullptr);
    for (const char* mode : {"CLASSIC", "ENDLESS"})
        for (bool quattro : {false, true}) {
            dialog->showTable(mode, quattro, true);
            frames(1);
            SCOPED_TRACE(dialog->getTableName());
            PixelFontLabel* title = dialog->getHeaderLabel();
            title->invalidate();
            EXPECT_LE(title->getLines().size(), 2u) << "the title \"" << title->getText() << "\"";
            for (const std::string& line : title->getLines())
                EXPECT_LT(title->styledWidth(line), title->getWidth()) << "the title's line \"" << line << "\"";
            int columns = 0;
            for (Sprite* child : dialog->getTable()->getChildren()) {
                auto* box = dynamic_cast<SpriteContainer*>(child);
                if (box == nullptr)
                    continue; // the mark of the newest result
                ASSERT_EQ(box->getChildren().size(), 2u);
                auto* heading = dynamic_cast<PixelFontLabel*>(box->getChildren()[0]);
                auto* values = dynamic_cast<PixelFontLabel*>(box->getChildren()[1]);
                ASSERT_NE(heading, nullptr);
                ASSERT_NE(values, nullptr);
                // The right-aligned numbers keep clear of the column before them.
                const int spare = columns >= 2 ? kColumnGap : 0;
                const std::string what = "column " + std::to_string(columns++) + " \"" + heading->getText() + "\"";
                expectRowsFit(heading, 1, std::string(), spare, what + "'s heading");
                expectRowsFit(values, static_cast<std::size_t>(rows), longest, spare, what);
                if (values->getText().find(longest) != std::string::npos) {
                    EXPECT_LT(values->styledWidth(widestMadeUp), values->getWidth()) << widestMadeUp;
                }
            }
            EXPECT_GE(columns, 4);
            const testsupport::Box shown = testsupport::boxOf(dialog);
            EXPECT_TRUE(shown.inside({0, 0, 640, 480})) << "the dialog " << shown << " leaves the screen";

            // The name that runs on is what the dialogs' rectangle check reports, and nothing else.
            const std::vector<testsupport::LayoutFault> faults = testsupport::dialogLayoutFaults(*canvas());
            EXPECT_EQ(faults.size(), 1u);
            for (const testsupport::LayoutFault& fault : faults)
                EXPECT_NE(fault.text.find("wider than its label"), std::string::npos) << fault.text;
        }
}

} // namespace
