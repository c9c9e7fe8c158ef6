/*
 * Tests ListBoxComponent with ListBoxItem entries on a SpriteCanvas. The tests cover entry layout
 * inside the borders, canvas order next to the list, click selection and the drawn selection bar,
 * and how removal hands the selection on. The fixture builds the list from a layout element
 * between a backdrop sprite and a top sprite. Canvas indices are therefore checked against the top
 * sprite, and clicks go through the canvas's pointer calls.
 */
#include "runtime/Ref.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/ListBox.h"
#include "toolkit/widget/WidgetPixels.h"

#include "platform/surface/SurfaceTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// A list at (10, 40), 100 x 80, with borders top 5, left 3, right 4, entries 20 high and 2 apart, a red
// bar, on a 120 x 140 canvas after a backdrop sprite and before a sprite on top.
class ListBoxTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        canvas = makeRef<SpriteCanvas>(120, 140, 120, 140);
        // The backdrop takes index 0, so the list sits at 1 and the top sprite at 2 until entries
        // push the top sprite further back.
        canvas->addSprite(makeRef<Sprite>(0, 0, 5, 5).get());
        TiXmlDocument doc;
        doc.Parse("<listboxcomponent x='10' y='40' width='100' height='80' bordertop='5' borderbottom='9' "
                  "borderleft='3' borderright='4' itemheight='20' itemspacing='2' selectioncolor='#FF0000' "
                  "selectionalpha='255'/>");
        Sprite* sprite = createSpriteFromXml(doc.RootElement());
        EXPECT_TRUE(sprite && sprite->isKindOf(&ListBoxComponent::classRecord));
        // The static_cast follows the kind check above. If that check fails, the test has already
        // recorded the failure.
        list = static_cast<ListBoxComponent*>(sprite);
        canvas->addSprite(list);
        top = makeRef<Sprite>(0, 0, 5, 5);
        canvas->addSprite(top.get());
    }
    void TearDown() override
    {
        // The canvas is released before the base fixture's teardown.
        canvas.reset();
        DisplayTest::TearDown();
    }

    // Each local Ref goes out of scope at the end of its pass; the returned raw pointers are the
    // ones the tests compare against the list and canvas.
    std::vector<ListBoxItem*> addItems(int count)
    {
        std::vector<ListBoxItem*> made;
        for (int i = 0; i < count; ++i) {
            Ref<ListBoxItem> item = makeRef<ListBoxItem>();
            list->addItem(item.get());
            made.push_back(item.get());
        }
        return made;
    }
    // A move, a press and a release at the same point, in that order, make one click.
    void click(int x, int y)
    {
        canvas->mouseMoved(x, y, 0);
        canvas->leftPressed(x, y, 1, 0);
        canvas->leftReleased(x, y, 0);
    }

    Ref<SpriteCanvas> canvas;
    ListBoxComponent* list = nullptr;
    Ref<Sprite> top;
};

TEST_F(ListBoxTest, EntriesStackInsideTheBordersRightAfterTheList)
{
    EXPECT_EQ(list->getBorderBottom(), 9);
    const auto items = addItems(3);
    // Each entry is placed at the top border plus (height + spacing) times its index: 5 + 22 × i
    // gives 5, 27 and 49. x is 10 + 3 = 13 on the canvas, and width is 100 - 3 - 4 = 93.
    const int expectedY[] = {5, 27, 49};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->getY(), expectedY[i]);
        EXPECT_EQ(items[i]->getAbsoluteY(), 40 + expectedY[i]);
        EXPECT_EQ(items[i]->getAbsoluteX(), 13);
        EXPECT_EQ(items[i]->getWidth(), 93);
        EXPECT_EQ(items[i]->getHeight(), 20);
        EXPECT_EQ(canvas->indexOf(items[i]), 2 + i) << "drawn right after the list, in list order";
        EXPECT_EQ(items[i]->getListener(), list);
        EXPECT_EQ(items[i]->getState(), ButtonBlit::StateSelectedNormal);
    }
    // Three entries after the list move the top sprite from index 2 to 5.
    EXPECT_EQ(canvas->indexOf(top.get()), 5);
    // The list moves to y 10, so the third entry goes to 10 + 49 = 59.
    list->setY(10);
    EXPECT_EQ(items[2]->getAbsoluteY(), 59) << "entries move with the list";
}

TEST_F(ListBoxTest, EntriesAddedOffTheCanvasArriveWithTheList)
{
    Ref<ListBoxComponent> loose = makeRef<ListBoxComponent>();
    loose->setBounds(0, 0, 50, 50);
    loose->setItemHeight(10);
    Ref<ListBoxItem> first = makeRef<ListBoxItem>();
    Ref<ListBoxItem> second = makeRef<ListBoxItem>();
    loose->addItem(first.get());
    loose->addItem(second.get());
    EXPECT_EQ(first->getCanvas(), nullptr);
    // Entries added while the list was off the canvas are inserted right after it, in list order,
    // once the list itself is inserted.
    canvas->addSpriteBefore(loose.get(), top.get());
    const int at = canvas->indexOf(loose.get());
    EXPECT_EQ(canvas->indexOf(first.get()), at + 1);
    EXPECT_EQ(canvas->indexOf(second.get()), at + 2);
    EXPECT_EQ(canvas->indexOf(top.get()), at + 3);

    // Leaving the canvas empties the list; its entries go with it.
    canvas->removeSprite(loose.get());
    canvas->removeObsolete();
    EXPECT_EQ(loose->getItemCount(), 0);
    EXPECT_EQ(canvas->indexOf(first.get()), -1);
    EXPECT_EQ(canvas->indexOf(second.get()), -1);
}

TEST_F(ListBoxTest, AClickSelectsTheEntryAndMovesTheBar)
{
    const auto items = addItems(3);
    DirectDrawSurface* target = make32(120, 140);
    target->fill(0);
    canvas->render(target);
    EXPECT_EQ(peek(target, 20, 70) & 0xFFFFFF, 0u) << "no bar without a selection";

    // The second entry spans canvas y 67 to 86, which is 40 + 27 to 40 + 27 + 19.
    click(20, 70); // inside the second entry (y 67..86)
    EXPECT_EQ(list->getSelected(), items[1]);
    EXPECT_EQ(items[1]->getState(), ButtonBlit::StateHighlight) << "a click deselects the entry's own look";
    target->fill(0);
    // The whole canvas is invalidated so the render repaints the target that was just cleared.
    canvas->invalidateAll(true);
    canvas->render(target);
    EXPECT_TRUE(nearColour(peek(target, 13, 67), 0xFF0000));
    // The bar covers the entry's own rectangle: x 13 to 105 (13 + 93 - 1) and y 67 to 86. Row 87
    // is the two-pixel gap before the next entry.
    EXPECT_TRUE(nearColour(peek(target, 105, 86), 0xFF0000));
    EXPECT_EQ(peek(target, 106, 86) & 0xFFFFFF, 0u) << "the bar spans the entry, not the list's right border";
    EXPECT_EQ(peek(target, 13, 87) & 0xFFFFFF, 0u);
    EXPECT_EQ(peek(target, 20, 50) & 0xFFFFFF, 0u);

    click(20, 50);
    EXPECT_EQ(list->getSelected(), items[0]);
    list->setSelectionAlpha(128);
    target->fill(0);
    canvas->invalidateAll(true);
    canvas->render(target);
    // At alpha 128 the bar's red comes out about half of 0xFF, which nearColour accepts as
    // 0x800000.
    EXPECT_TRUE(nearColour(peek(target, 20, 50), 0x800000)) << "a translucent bar";
    EXPECT_EQ(peek(target, 20, 70) & 0xFFFFFF, 0u);
}

TEST_F(ListBoxTest, OnlyTheListsOwnEntriesAreSelectedByClicks)
{
    const auto items = addItems(1);
    Ref<PixelFontButton> plain = makeRef<PixelFontButton>();
    Ref<ListBoxItem> stranger = makeRef<ListBoxItem>();
    // Clicks from a button that is not a list entry, or from an entry of no list, leave the
    // selection unset.
    list->onClick(plain.get());
    list->onClick(stranger.get());
    EXPECT_EQ(list->getSelected(), nullptr);
    EXPECT_TRUE(list->onClick(items[0]));
    EXPECT_EQ(list->getSelected(), items[0]);
    EXPECT_EQ(list->getItem(1), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
}

// One removal case: how many entries are added, which one is selected, which index is removed, and
// which of the original entries should be selected afterwards.
struct RemovalCase {
    const char* name;
    int count;
    int selected; // -1: none
    int removed;
    int selectedAfter; // index among the entries before the removal; -1: none
};

TEST_F(ListBoxTest, RemovingTheSelectedEntryHandsTheSelectionOn)
{
    const RemovalCase cases[] = {
        {"middle of three: the next one", 3, 1, 1, 2},      {"last of three: the one before", 3, 2, 2, 1},
        {"first of three: the next one", 3, 0, 0, 1},       {"the only entry: none", 1, 0, 0, -1},
        {"another entry: the selection stays", 3, 0, 2, 0}, {"out of range: nothing happens", 2, 1, 5, 1},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case refills the list from empty, because the end of the previous pass cleared it
        // and swept the obsolete entries.
        const auto items = addItems(c.count);
        if (c.selected >= 0)
            list->setSelected(items[c.selected]);
        // The Ref is taken before removal so the removed entry can still be inspected. An
        // out-of-range index gives null, which skips the checks under the if below.
        Ref<ListBoxItem> removed(list->getItem(c.removed));
        list->removeItemAt(c.removed);
        EXPECT_EQ(list->getSelected(), c.selectedAfter < 0 ? nullptr : items[c.selectedAfter]);
        if (removed) {
            EXPECT_EQ(list->getItemCount(), c.count - 1);
            EXPECT_EQ(list->indexOf(removed.get()), -1);
            EXPECT_FALSE(removed->hasStateFlags(Sprite::StateRelative));
            EXPECT_EQ(removed->getParent(), nullptr);
            EXPECT_TRUE(removed->isObsolete()) << "it leaves the canvas";
            removed.reset();
        }
        for (int i = 0; i < list->getItemCount(); ++i)
            EXPECT_EQ(list->getItem(i)->getY(), 5 + 22 * i) << "laid out again";
        list->clear();
        canvas->removeObsolete();
    }
}

TEST_F(ListBoxTest, RemoveByEntryAndClear)
{
    const auto items = addItems(3);
    Ref<ListBoxItem> stranger = makeRef<ListBoxItem>();
    // An entry that was never in the list is ignored.
    list->removeItem(stranger.get());
    EXPECT_EQ(list->getItemCount(), 3);
    list->removeItem(items[0]);
    EXPECT_EQ(list->getItem(0), items[1]);
    list->setSelected(items[2]);
    list->clear();
    EXPECT_EQ(list->getSelected(), nullptr);
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_TRUE(items[1]->isObsolete());
    EXPECT_TRUE(items[2]->isObsolete());
    canvas->removeObsolete();
    // After clear and the sweep, only the backdrop, the list and the top sprite are left.
    EXPECT_EQ(canvas->getSpriteCount(), 3);
}

} // namespace
