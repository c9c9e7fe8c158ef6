// The longest name the entry takes, of the font's widest letter, as a player sees it: typed, it stays
// inside its field with the cursor; in the name list and in the title's greeting it is cut short with
// "..." inside the list and inside the greeting's balloon, clear of the change-name button under it;
// the player's name itself is kept whole.
#include "support/program/WholeGameHeadless.h"

#include "frontend/support/SpriteBoxes.h"

#include "compat/host/testing.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/PlayerConfig.h"
#include "platform/font/BitmapFont.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/widget/ListBoxComponent.h"
#include "toolkit/widget/PixelFontInputLabel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class LongName : public testsupport::WholeGameHeadless {
protected:
    // As long as the entry allows, of the letter the font draws widest.
    static std::string widestName(PixelFontInputLabel& field)
    {
        BitmapFont* font = field.getFont();
        char widest = 'W';
        for (char c : PixelFontInputLabel::defaultCharacterSet())
            if (std::isalpha(static_cast<unsigned char>(c)) &&
                font->measure(std::string(1, c)) > font->measure(std::string(1, widest)))
                widest = c;
        return std::string(static_cast<std::size_t>(field.getMaxLength()), widest);
    }

    // The pixels the headless host showed last inside `box`, but for those of `except`.
    static std::vector<std::uint32_t> pixelsAround(const testsupport::Box& box, const testsupport::Box& except)
    {
        const compat::host::Picture frame = compat::testing::headlessState().lastFrame;
        std::vector<std::uint32_t> pixels;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                if (!testsupport::Box{x, y, 1, 1}.overlaps(except))
                    pixels.push_back(frame.at(x, y));
        return pixels;
    }
};

// Names of letters of mixed widths, the widest and the narrowest in runs and interleaved, at the
// longest the entry takes: typed, the cursor stays inside the field after every letter; in the name
// list each is cut short clear of its entry's sides.
TEST_F(LongName, NamesOfMixedLetterWidthsStayInsideTheFieldAndTheNameList)
{
    auto* field = dynamic_cast<PixelFontInputLabel*>(find("LABEL_NAME_ENTRY"));
    ASSERT_NE(field, nullptr);
    BitmapFont* font = field->getFont();
    char widest = 'W', narrowest = 'W';
    for (char c : PixelFontInputLabel::defaultCharacterSet())
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (font->measure(std::string(1, c)) > font->measure(std::string(1, widest)))
                widest = c;
            if (font->measure(std::string(1, c)) < font->measure(std::string(1, narrowest)))
                narrowest = c;
        }
    ASSERT_LT(font->measure(std::string(1, narrowest)), font->measure(std::string(1, widest)));
    const std::size_t length = static_cast<std::size_t>(field->getMaxLength());
    std::vector<std::string> names;
    for (std::size_t narrow = 1; narrow < length; ++narrow) {
        names.push_back(std::string(narrow, narrowest) + std::string(length - narrow, widest));
        names.push_back(std::string(length - narrow, widest) + std::string(narrow, narrowest));
    }
    for (std::size_t run = 1; run <= 3; ++run) {
        std::string mixed;
        while (mixed.size() < length)
            mixed += std::string(run, widest) + std::string(run, narrowest);
        names.push_back(mixed.substr(0, length));
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        field->setText("");
        for (char letter : name) {
            type(std::string(1, letter));
            EXPECT_GE(field->getCursorX(), 0) << field->getText();
            EXPECT_LE(field->getCursorX() + field->getCursorWidth(), field->getWidth()) << field->getText();
        }
        ASSERT_EQ(field->getText(), name);
    }
    type("Ann");
    click("BUTTON_OK");
    click("BUTTON_TITLE_CHANGENAME");
    auto* list = dynamic_cast<ListBoxComponent*>(find("LISTBOX_NAME_SELECT"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->getItemCount(), 0);
    ListBoxItem* item = list->getItem(0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        item->setText(name);
        const std::string shown = item->shownCaption();
        EXPECT_LE(item->getFont()->measure(shown), item->getWidth() - 2 * PixelFontButton::kCaptionInset) << shown;
        if (shown != name) {
            ASSERT_GT(shown.size(), 3u) << shown;
            EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
        }
    }
}

TEST_F(LongName, AWholeNameOfTheWidestLetterStaysInItsFieldTheNameListAndTheGreeting)
{
    Dialog* entry = dialogNamed("DIALOG_NAME_ENTRY");
    ASSERT_NE(entry, nullptr);
    auto* field = dynamic_cast<PixelFontInputLabel*>(find("LABEL_NAME_ENTRY"));
    ASSERT_NE(field, nullptr);
    ASSERT_GT(field->getMaxLength(), 0);
    const std::string name = widestName(*field);
    ASSERT_GT(field->getFont()->measure(name), field->getWidth()) << "the name fits its field anyway";

    // The field's picture around the text is what it was before any typing: nothing is drawn past
    // the field's box, while the cursor stays inside it after every letter.
    Sprite* well = nullptr;
    for (Sprite* child : entry->getChildren())
        if (child != field && testsupport::boxOf(field).inside(testsupport::boxOf(child)))
            well = child;
    ASSERT_NE(well, nullptr) << "no picture around the field";
    frames(2);
    const std::vector<std::uint32_t> empty = pixelsAround(testsupport::boxOf(well), testsupport::boxOf(field));
    for (char letter : name) {
        type(std::string(1, letter));
        frames(1);
        EXPECT_GE(field->getCursorX(), 0) << field->getText();
        EXPECT_LE(field->getCursorX() + field->getCursorWidth(), field->getWidth()) << field->getText();
    }
    EXPECT_EQ(field->getText(), name);
    EXPECT_GT(field->getFirstShown(), 0) << "the text was not moved along";
    EXPECT_TRUE(pixelsAround(testsupport::boxOf(well), testsupport::boxOf(field)) == empty)
        << "the name is drawn past its field";
    // Home brings the beginning back.
    pressKey(VK_HOME, true);
    frames(1);
    pressKey(VK_HOME, false);
    frames(1);
    EXPECT_EQ(field->getFirstShown(), 0);
    EXPECT_EQ(field->getCursorX(), 0);
    click("BUTTON_OK");
    ASSERT_EQ(GameApp::instance()->playerConfig().currentPlayer(), name) << "the name is kept whole";

    // The greeting keeps to its balloon, above the change-name button.
    auto* balloon = dynamic_cast<PixelFontLabel*>(find("LABEL_TITLE_BALLOON"));
    Sprite* changeName = find("BUTTON_TITLE_CHANGENAME");
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(changeName, nullptr);
    balloon->invalidate();
    EXPECT_NE(balloon->getText().find("..."), std::string::npos) << balloon->getText();
    EXPECT_EQ(balloon->getText().find(name), std::string::npos) << balloon->getText();
    const testsupport::Box room = testsupport::boxOf(balloon);
    EXPECT_LE(room.y + room.height, changeName->getAbsoluteY());
    for (const testsupport::Box& line : testsupport::detail::textBoxes(balloon)) {
        EXPECT_TRUE(line.inside(room)) << "\"" << balloon->getText() << "\": a line " << line << " leaves " << room;
        EXPECT_FALSE(line.overlaps(testsupport::boxOf(changeName))) << "a line " << line << " runs under the button";
    }

    // The name list shows it cut short inside its entry, the entry inside the list.
    click("BUTTON_TITLE_CHANGENAME");
    auto* list = dynamic_cast<ListBoxComponent*>(find("LISTBOX_NAME_SELECT"));
    ASSERT_NE(list, nullptr);
    ListBoxItem* item = nullptr;
    for (int i = 0; i < list->getItemCount(); ++i)
        if (list->getItem(i)->getText() == name)
            item = list->getItem(i);
    ASSERT_NE(item, nullptr) << "the whole name is in the list";
    const std::string shown = item->shownCaption();
    ASSERT_GT(shown.size(), 3u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
    const testsupport::Box itemBox = testsupport::boxOf(item);
    EXPECT_TRUE(itemBox.inside(testsupport::boxOf(list))) << itemBox;
    EXPECT_LE(item->getFont()->measure(shown), itemBox.width - 2 * PixelFontButton::kCaptionInset) << shown;
}

} // namespace
