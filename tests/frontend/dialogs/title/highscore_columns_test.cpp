// The highscore tables as the game's own data set draws them: every value a column can hold, at its
// widest in the real font, stands on one line inside its column and clear of the next one, and no row ever breaks and pushes the
// rows below it down; the table's title takes at most two lines, and the dialog stays on the screen.
#include "support/program/WholeGameHeadless.h"

#include "frontend/support/DialogLayoutFaults.h"
#include "frontend/support/SpriteBoxes.h"

#include "frontend/app/GameApp.h"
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

    // The label shows each row of its text on a line of its own, and each row fits its width by the
    // label's own rule, with `spare` pixels left over.
    static void expectRowsFit(PixelFontLabel* label, std::size_t rows, int spare, const std::string& what)
    {
        label->invalidate();
        EXPECT_EQ(label->getLines().size(), rows) << what << ": \"" << label->getText() << "\"";
        std::istringstream text(label->getText());
        for (std::string row; std::getline(text, row);) {
            EXPECT_LT(label->styledWidth(row) + spare, label->getWidth())
                << what << ": \"" << row << "\" is " << label->styledWidth(row) << " pixels wide";
        }
    }

    // A name that fits its column is shown whole; a longer one as its longest prefix that fits followed
    // by "...", less the blanks that prefix would end in.
    static void expectNameShown(PixelFontLabel* label, const std::string& name, const std::string& shown)
    {
        const auto fits = [&](const std::string& s) { return label->styledWidth(s) < label->getWidth(); };
        if (fits(name)) {
            EXPECT_EQ(shown, name);
            return;
        }
        const std::string ellipsis = "...";
        ASSERT_GT(shown.size(), ellipsis.size()) << "\"" << name << "\" is shown as \"" << shown << "\"";
        const std::string prefix = shown.substr(0, shown.size() - ellipsis.size());
        EXPECT_EQ(shown.substr(prefix.size()), ellipsis) << name;
        EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << "\"" << shown << "\" does not begin \"" << name << "\"";
        size_t cut = prefix.size();
        while (cut < name.size() && name[cut] == ' ')
            ++cut;
        EXPECT_FALSE(fits(name.substr(0, cut + 1) + ellipsis))
            << "\"" << name << "\" is cut shorter than its column needs: \"" << shown << "\"";
    }
};

// Every row holds the widest numbers: scores to seven digits, levels to three, depths to four (the format
// rounds, so 9999.4 m is the deepest of four digits). The names are the made-up ones a new table holds,
// and on the last rows the longest the name entry takes: of the font's widest character, of 'W's and of
// 'M's. Those are wider than any column the dialog has room for: the table cuts them short, and only
// the table: the stored names stay whole.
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
    const std::size_t maxLength = static_cast<std::size_t>(entry->getMaxLength());
    const std::vector<std::string> longNames = {longest, std::string(maxLength, 'W'), std::string(maxLength, 'M')};
    ASSERT_GT(static_cast<std::size_t>(rows), longNames.size());
    for (const char* mode : {"CLASSIC", "ENDLESS"})
        for (bool quattro : {false, true}) {
            Highscores::Table& table = Highscores::instance().table(mode, quattro);
            table.clear();
            for (int r = 0; r < rows; ++r) {
                table.push_back(wide);
                table.back().name = madeUp[static_cast<std::size_t>(r) % madeUp.size()];
            }
            for (std::size_t k = 0; k < longNames.size(); ++k)
                table[table.size() - 1 - k].name = longNames[k];
        }
    Ref<Dialog> opened = openHighscoreDialog(app->playerConfig());
    ASSERT_NE(opened.get(), nullptr);
    canvas()->addSprite(opened.get());
    frames(2);
    auto* dialog = dynamic_cast<HighscoreDialog*>(opened.get());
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
            int nameColumns = 0;
            for (Sprite* child : dialog->getTable()->getChildren()) {
                auto* box = dynamic_cast<SpriteContainer*>(child);
                if (box == nullptr)
                    continue; // the mark of the newest result
                ASSERT_EQ(box->getChildren().size(), 2u);
                auto* heading = dynamic_cast<PixelFontLabel*>(box->getChildren()[0]);
                auto* values = dynamic_cast<PixelFontLabel*>(box->getChildren()[1]);
                ASSERT_NE(heading, nullptr);
                ASSERT_NE(values, nullptr);
                // The right-aligned numbers keep clear of the column before them, and the rank, the
                // first column, of the names after it.
                const int spare = columns != 1 ? kColumnGap : 0;
                const std::string what = "column " + std::to_string(columns++) + " \"" + heading->getText() + "\"";
                expectRowsFit(heading, 1, spare, what + "'s heading");
                expectRowsFit(values, static_cast<std::size_t>(rows), spare, what);
                const std::vector<std::string>& shown = values->getLines();
                if (shown.empty() || shown.front() != madeUp.front())
                    continue;
                ++nameColumns;
                const Highscores::Table& stored = Highscores::instance().table(mode, quattro);
                for (std::size_t r = 0; r < stored.size() && r < shown.size(); ++r)
                    expectNameShown(values, stored[r].name, shown[r]);
                for (std::size_t k = 0; k < longNames.size(); ++k)
                    EXPECT_EQ(stored[stored.size() - 1 - k].name, longNames[k]) << "the stored name is changed";
            }
            EXPECT_EQ(nameColumns, 1);
            EXPECT_GE(columns, 4);
            const testsupport::Box shown = testsupport::boxOf(dialog);
            EXPECT_TRUE(shown.inside({0, 0, 640, 480})) << "the dialog " << shown << " leaves the screen";

            for (const testsupport::LayoutFault& fault : testsupport::dialogLayoutFaults(*canvas()))
                ADD_FAILURE() << fault.text;
        }
}

} // namespace
