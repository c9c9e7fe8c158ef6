// Blocks: what each type is made of (mask, icon, icon place and frames), what it renders for each type
// and state, the multiplier text, the block-set fallback, missing pictures and the fade-in.
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/support/GameFixture.h"
#include "toolkit/sprite/SpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace gamefixture;

namespace {

// Each test gets a level and a 640 × 480 target filled with 0, so a non-zero pixel read from the
// target can only come from a draw.
class BlockTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        level = makeLevel();
        target = make32(640, 480);
        target->fill(0);
    }

    // The blocks are kept but not put on the canvas. The default cell is column 2, row 1, and the
    // bounds check below relies on it.
    Block* makeBlock(int type, int colour = 0, int multiplier = 1, bool enabled = true, int column = 2, int row = 1)
    {
        return keep(makeRef<Block>(level, column, row, type, colour, multiplier, enabled));
    }

    // The own surface's pixel at the block's centre, after a draw (which renders what changed).
    std::uint32_t rendered(Block* block)
    {
        // The pixel is read after the draw because the draw is what brings the own surface up to
        // date. The top byte is masked off so that only the colour is compared.
        block->draw(target);
        return peek(block->getSurface(), kBlockSize / 2, kBlockSize / 2) & 0xFFFFFF;
    }

    // (3, 3) is the middle of the 6 × 6 icon frame.
    static std::uint32_t iconPixel(Block* block) { return peek(block->getIcon()->getSurface(), 3, 3) & 0xFFFFFF; }

    // Comparing with this pointer tells a block that shares a catalogue picture's shape from one
    // that made its own.
    static MemorySurface* catalogueMask(const char* id) { return ResourceManager::getImage(id)->getMask(); }

    TestLevel* level = nullptr;
    Surface* target = nullptr;
};

TEST_F(BlockTest, EachTypeHasItsMaskAndIconInItsPlace)
{
    struct Case {
        int type;
        // maskOf names the catalogue picture whose mask the block shares. centreX and centreY give
        // the icon's place from the block's position, where 8 is half of a 16-pixel block.
        const char* maskOf; // null: an own map, all zero
        bool icon;
        int centreX, centreY; // from the block's position: half the block plus the type's offsets
    };
    const Case cases[] = {
        {BlockTypeColour, nullptr, false, 0, 0},
        {BlockTypeGold, nullptr, true, 8 + 1, 8 + 2},
        {BlockTypeBlocker, "IMAGE_BLOCKER", false, 0, 0},
        {BlockTypeTreasure, nullptr, true, 8 - 1, 8},
        {BlockTypeBomb, "IMAGE_BLOCK_BACK_BLACK", true, 8 + 2, 8 - 2},
        {BlockTypeColorBomb, "IMAGE_BLOCK_BACK_COLOR", true, 8, 8 + 1},
        {BlockTypeLineBomb, "IMAGE_BLOCK_BACK_BLACK", true, 8 + 3, 8},
        {BlockTypeHammer, "IMAGE_BLOCK_BACK_BLACK", true, 8 - 2, 8 - 1},
        {BlockTypeBucket, nullptr, true, 8 + 1, 8 + 1},
        {BlockTypeHourglass, "IMAGE_BLOCK_BACK_BLACK", true, 8, 8 - 3},
        {BlockTypeRainbow, "IMAGE_BLOCK_BACK_COLOR", true, 8, 8 + 1},
        {BlockTypeTnt, nullptr, true, 8 + 2, 8 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Block* block = makeBlock(c.type);
        EXPECT_EQ(block->getName(), "SPRITE_BLOCK");
        // Column 2, row 1 puts the block two blocks to the right of the level's corner and one
        // block down.
        EXPECT_EQ(block->getBounds(), Rect(kLevelX + 2 * kBlockSize, kLevelY + kBlockSize, kBlockSize, kBlockSize));
        ASSERT_NE(block->getMask(), nullptr);
        if (c.maskOf) {
            EXPECT_EQ(block->getMask(), catalogueMask(c.maskOf));
        } else {
            EXPECT_NE(block->getMask(), catalogueMask("IMAGE_BLOCKS"));
            EXPECT_EQ(mapByte(block->getMask(), 0, 0), 0);
            EXPECT_EQ(mapByte(block->getMask(), kBlockSize - 1, kBlockSize - 1), 0);
        }
        // Only the rainbow gets a colour-cycle timer.
        EXPECT_EQ(block->getRainbowTimer() != nullptr, c.type == BlockTypeRainbow);
        BlockIcon* icon = block->getIcon();
        ASSERT_EQ(icon != nullptr, c.icon);
        if (!icon)
            continue;
        EXPECT_EQ(icon->getName(), "SPRITE_BLOCK_ICON");
        EXPECT_EQ(icon->getX(), block->getX() + c.centreX);
        EXPECT_EQ(icon->getY(), block->getY() + c.centreY);
        EXPECT_EQ(icon->getAnchor(), Sprite::AnchorCenter);
        // Two frames of 6 x 6 stacked in each picture; the bucket's is one colour cell of its strip.
        EXPECT_EQ(icon->getWidth(), 6);
        EXPECT_EQ(icon->getHeight(), 6);
        EXPECT_EQ(icon->getFrameCount(), kIconFrames);
        EXPECT_EQ(icon->getFrameWrap(), Sprite::WrapBounce);
        // With a centre anchor and a width of 6, the left edge lies 3 pixels left of the icon's x.
        EXPECT_EQ(icon->getBounds().x, icon->getX() - 3) << "centred on its place";
    }
}

TEST_F(BlockTest, TypesRenderTheirPicturesPlainAndSelected)
{
    struct Case {
        int type;
        int colour;
        std::uint32_t own, ownSelected;   // 0: the own surface is not drawn (all-zero mask)
        std::uint32_t icon, iconSelected; // 0: no icon
    };
    // Every type on the black back shares these two pixels. The colour bomb and the rainbow take
    // the coloured back instead, in their own colour.
    const std::uint32_t back = plainPixel("IMAGE_BLOCK_BACK_BLACK");
    const std::uint32_t backSelected = plainPixel("IMAGE_BLOCK_BACK_BLACK_SELECTED");
    const Case cases[] = {
        {BlockTypeColour, 2, sheetPixel(0, 2, false), sheetPixel(0, 2, true), 0, 0},
        {BlockTypeGold, 0, 0, 0, plainPixel("IMAGE_GOLD"), plainPixel("IMAGE_GOLD_SELECTED")},
        {BlockTypeBlocker, 0, plainPixel("IMAGE_BLOCKER"), plainPixel("IMAGE_BLOCKER_SELECTED"), 0, 0},
        {BlockTypeTreasure, 0, 0, 0, plainPixel("IMAGE_BLOCK_TREASURE"), plainPixel("IMAGE_BLOCK_TREASURE_SELECTED")},
        {BlockTypeBomb, 0, back, backSelected, plainPixel("IMAGE_BLOCK_DYNAMITE"), plainPixel("IMAGE_BLOCK_DYNAMITE")},
        {BlockTypeColorBomb, 3, backColourPixel(0, 3, false), backColourPixel(0, 3, true),
         plainPixel("IMAGE_BLOCK_PICKAXE"), plainPixel("IMAGE_BLOCK_PICKAXE")},
        {BlockTypeLineBomb, 0, back, backSelected, plainPixel("IMAGE_BLOCK_SHOVEL"), plainPixel("IMAGE_BLOCK_SHOVEL")},
        {BlockTypeHammer, 0, back, backSelected, plainPixel("IMAGE_BLOCK_HAMMER"), plainPixel("IMAGE_BLOCK_HAMMER")},
        {BlockTypeBucket, 3, 0, 0, bucketPixel(3, false), bucketPixel(3, true)},
        {BlockTypeHourglass, 0, back, backSelected, plainPixel("IMAGE_BLOCK_HOURGLASS"),
         plainPixel("IMAGE_BLOCK_HOURGLASS")},
        {BlockTypeRainbow, 4, backColourPixel(0, 4, false), backColourPixel(0, 4, true),
         plainPixel("IMAGE_BLOCK_PICKAXE"), plainPixel("IMAGE_BLOCK_PICKAXE")},
        {BlockTypeTnt, 0, 0, 0, plainPixel("IMAGE_BLOCK_TNT"), plainPixel("IMAGE_BLOCK_TNT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Block* block = makeBlock(c.type, c.colour);
        for (bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "selected" : "plain");
            block->setState(selected ? BlockStateSelected : BlockStateNormal);
            const std::uint32_t own = rendered(block);
            // An expectation of 0 means the mask is all zero, so the own surface is never seen and
            // only the mask is checked.
            if (selected ? c.ownSelected : c.own) {
                EXPECT_EQ(own, selected ? c.ownSelected : c.own);
            } else {
                EXPECT_EQ(mapByte(block->getMask(), kBlockSize / 2, kBlockSize / 2), 0) << "invisible own surface";
            }
            // Gold, treasure and the bucket change their icon when selected. The other types keep
            // the same icon picture in both states.
            if (c.icon) {
                EXPECT_EQ(iconPixel(block), selected ? c.iconSelected : c.icon);
            }
        }
    }
}

// The selected picture comes from the selected sheet, but the shape is the plain sheet's cell for
// the same colour, since sheetMaskByte takes no selected flag.
TEST_F(BlockTest, SelectedColourBlockKeepsThePlainSheetsShape)
{
    Block* block = makeBlock(BlockTypeColour, 3);
    block->setState(BlockStateSelected);
    EXPECT_EQ(rendered(block), sheetPixel(0, 3, true));
    EXPECT_EQ(mapByte(block->getMask(), 0, 0), sheetMaskByte(0, 3));

    // Block set 1 takes the second column of both the picture and the shape.
    Block::setBlockSet(1);
    // Going back to the plain state after the set change renders from set 1's column.
    block->setState(BlockStateNormal);
    EXPECT_EQ(rendered(block), sheetPixel(1, 3, false));
    EXPECT_EQ(mapByte(block->getMask(), 5, 5), sheetMaskByte(1, 3));
}

TEST_F(BlockTest, MultiplierTextOnlyInTheFirstBlockSet)
{
    // "x3" is 10 pixels wide and 5 high, centred: the "x" covers (3..6, 5..9) of the block.
    struct Case {
        int set;
        int multiplier;
        bool text;
    };
    // In these cases text appears only for set 0 with multiplier 3. Set 1 hides it, and multiplier
    // 1 shows none.
    for (const Case& c : {Case{0, 3, true}, Case{1, 3, false}, Case{0, 1, false}}) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " multiplier " + std::to_string(c.multiplier));
        Block::setBlockSet(c.set);
        Block* block = makeBlock(BlockTypeColour, 1, c.multiplier);
        block->draw(target);
        const std::uint32_t cell = sheetPixel(c.set, 1, false);
        // (4, 6) lies inside the "x". (1, 1) and (4, 12) lie outside and below the text and must
        // keep the sheet's plain colour.
        const std::uint32_t inText = peek(block->getSurface(), 4, 6) & 0xFFFFFF;
        EXPECT_EQ(inText != cell, c.text);
        EXPECT_EQ(peek(block->getSurface(), 1, 1) & 0xFFFFFF, cell) << "outside the text";
        EXPECT_EQ(peek(block->getSurface(), 4, 12) & 0xFFFFFF, cell) << "below the text";
    }
}

TEST_F(BlockTest, BlockSetBeyondTheSheetFallsBackToTheFirstForEveryBlock)
{
    Block* first = makeBlock(BlockTypeColour, 2);
    Block* second = makeBlock(BlockTypeColour, 4, 1, true, 3, 1);
    EXPECT_EQ(rendered(first), sheetPixel(0, 2, false));

    Block::setBlockSet(1);
    EXPECT_EQ(rendered(first), sheetPixel(1, 2, false));
    EXPECT_EQ(rendered(second), sheetPixel(1, 4, false));

    // kBlockSets is taken as beyond the sheet, as are 7 and -1. Each of them falls back to set 0,
    // and getBlockSet reports 0 after a draw.
    for (int beyond : {kBlockSets, 7, -1}) {
        SCOPED_TRACE("block set " + std::to_string(beyond));
        Block::setBlockSet(beyond);
        EXPECT_EQ(rendered(first), sheetPixel(0, 2, false));
        EXPECT_EQ(Block::getBlockSet(), 0);
        EXPECT_EQ(rendered(second), sheetPixel(0, 4, false));
        // Going back to set 1 and drawing before the next value makes each case start from a set
        // other than 0, so a 0 left over from the last case cannot pass the check.
        Block::setBlockSet(1);
        rendered(first);
    }

    // Without a sheet at all every set falls back as well.
    catalogue->storeImage("IMAGE_BLOCKS", nullptr);
    // With the sheet gone, even set 1 falls back: the draw at set 1 leaves getBlockSet at 0.
    Block::setBlockSet(0);
    first->draw(target);
    Block::setBlockSet(1);
    first->draw(target);
    EXPECT_EQ(Block::getBlockSet(), 0);
}

TEST_F(BlockTest, MissingBackgroundDrawsNothingOfThatPart)
{
    const char* const backgrounds[] = {"IMAGE_BLOCKS", "IMAGE_BLOCKER", "IMAGE_BLOCK_BACK_BLACK",
                                       "IMAGE_BLOCK_BACK_COLOR"};
    const int typeOf[] = {BlockTypeColour, BlockTypeBlocker, BlockTypeBomb, BlockTypeColorBomb};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(backgrounds[i]);
        // Both the plain picture and its _SELECTED twin are taken away, so neither state can draw
        // that part.
        catalogue->storeImage(backgrounds[i], nullptr);
        catalogue->storeImage(std::string(backgrounds[i]) + "_SELECTED", nullptr);
        // The target is cleared for each case, so pixels from an earlier case cannot decide this
        // one.
        target->fill(0);
        Block* block = makeBlock(typeOf[i], 1);
        for (int state : {BlockStateNormal, BlockStateSelected}) {
            block->setState(state);
            block->draw(target);
            // Every pixel of the block's square on the target must stay 0 in both states.
            for (int y = 0; y < kBlockSize; ++y)
                for (int x = 0; x < kBlockSize; ++x)
                    ASSERT_EQ(peek(target, block->getX() + x, block->getY() + y) & 0xFFFFFF, 0u) << x << "," << y;
        }
        // The icon does not depend on the background.
        if (typeOf[i] == BlockTypeBomb) {
            ASSERT_NE(block->getIcon(), nullptr);
            EXPECT_EQ(iconPixel(block), plainPixel("IMAGE_BLOCK_DYNAMITE"));
        }
    }
}

TEST_F(BlockTest, MissingIconPictureGivesABlockWithoutIcon)
{
    // Without the gold picture the block is made with no icon, and selecting and drawing it do not
    // create one later.
    catalogue->storeImage("IMAGE_GOLD", nullptr);
    Block* gold = makeBlock(BlockTypeGold);
    EXPECT_EQ(gold->getIcon(), nullptr);
    gold->setState(BlockStateSelected);
    gold->draw(target);
    EXPECT_EQ(gold->getIcon(), nullptr);
}

TEST_F(BlockTest, DisabledBlockIsDarkenedAndBrightensAfterEnabling)
{
    // A disabled block starts fully faded, at 1, with its picture and its icon both darker than
    // their catalogue pictures.
    Block* block = keep(makeRef<Block>(level, 0, 0, BlockTypeBomb, 0, 1, false));
    block->addToCanvas(canvas);
    EXPECT_FLOAT_EQ(block->getFade(), 1.0f);
    const std::uint32_t bright = plainPixel("IMAGE_BLOCK_BACK_BLACK");
    EXPECT_NE(rendered(block), bright);
    EXPECT_NE(iconPixel(block), plainPixel("IMAGE_BLOCK_DYNAMITE"));

    // While disabled the fade waits.
    frame();
    EXPECT_FLOAT_EQ(block->getFade(), 1.0f);

    // Once the block is enabled, each frame lowers the fade by 1 / kFadeSteps and marks the block
    // dirty. With 8 steps, the third frame leaves 0.625. Every step but the last changes the
    // picture, and the last one gives the catalogue's own colour.
    block->setEnabled(true);
    std::uint32_t previous = rendered(block);
    for (int step = 1; step <= kFadeSteps; ++step) {
        // Clearing dirty before the frame shows that the frame itself set it.
        block->setDirty(false);
        frame();
        EXPECT_FLOAT_EQ(block->getFade(), 1.0f - static_cast<float>(step) / kFadeSteps);
        EXPECT_TRUE(block->isDirty()) << "the new picture must reach the screen";
        const std::uint32_t now = rendered(block);
        if (step < kFadeSteps) {
            EXPECT_NE(now, previous);
        }
        previous = now;
    }
    EXPECT_EQ(previous, bright);
    EXPECT_EQ(iconPixel(block), plainPixel("IMAGE_BLOCK_DYNAMITE"));
}

// The fade-in counts the steps of the layout in use, also when another layout is loaded after blocks
// have already faded in with the first one (powers of two, so that the steps add up to 1 exactly).
TEST_F(BlockTest, TheFadeInTakesTheStepsOfTheLayoutLoadedLast)
{
    for (const int steps : {kFadeSteps, 2, 8}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        // The default layout's fade-step entry is replaced with the count under test before
        // loading, so the count comes from the layout that was loaded.
        std::string layout = defaultLayout();
        const std::string entry = "\"INT_DEBUG_ENDLESS_NUM_FADE_STEPS\">" + std::to_string(kFadeSteps) + "<";
        layout.replace(layout.find(entry), entry.size(),
                       "\"INT_DEBUG_ENDLESS_NUM_FADE_STEPS\">" + std::to_string(steps) + "<");
        loadLayout(layout);
        Block* block = keep(makeRef<Block>(level, 0, 0, BlockTypeColour, 0, 1, false));
        block->addToCanvas(canvas);
        block->setEnabled(true);
        frame();
        // The first frame takes away 1 / steps: 0.5 is left for 2 steps, 0.875 for 8.
        EXPECT_FLOAT_EQ(block->getFade(), 1.0f - 1.0f / static_cast<float>(steps));
        int frames = 1;
        // Frames are counted until the fade reaches 0, with a cap of 100 for a fade that never
        // ends. 2 steps take 2 frames, and 8 take 8.
        while (block->getFade() > 0.0f && frames < 100) {
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, steps);
    }
}

TEST_F(BlockTest, SameKindMeansSameTypeAndColour)
{
    // The same type and colour make the same kind. Another colour, another type with the same
    // colour, or a null block do not.
    Block* a = makeBlock(BlockTypeColour, 2);
    EXPECT_TRUE(a->isSameKind(makeBlock(BlockTypeColour, 2)));
    EXPECT_FALSE(a->isSameKind(makeBlock(BlockTypeColour, 3)));
    EXPECT_FALSE(a->isSameKind(makeBlock(BlockTypeColorBomb, 2)));
    EXPECT_FALSE(a->isSameKind(nullptr));
}

TEST_F(BlockTest, BlocksAndIconsGoBeforeTheirLayerMarkers)
{
    // The markers are added in this order. before checks that a sprite sits directly in front of
    // its marker in the canvas's list.
    addLayers({"LAYER_BLOCKS", "LAYER_SPECIALBLOCKS", "LAYER_GOLD", "LAYER_TREASURES", "LAYER_SMALL_BLOCKICONS",
               "LAYER_LARGE_BLOCKICONS"});
    auto before = [&](Sprite* sprite, const char* marker) {
        return canvas->indexOf(sprite) + 1 == canvas->indexOf(canvas->findSprite(marker));
    };
    struct Case {
        int type;
        const char* layer;
        const char* iconLayer;
    };
    // Colour blocks go before the block layer and every other type here before the special-block
    // layer. Icons go before a layer chosen by type: the small one for the hammer, and the large
    // one for the bucket, hourglass and TNT.
    const Case cases[] = {
        {BlockTypeColour, "LAYER_BLOCKS", nullptr},
        {BlockTypeBlocker, "LAYER_SPECIALBLOCKS", nullptr},
        {BlockTypeGold, "LAYER_SPECIALBLOCKS", "LAYER_GOLD"},
        {BlockTypeTreasure, "LAYER_SPECIALBLOCKS", "LAYER_TREASURES"},
        {BlockTypeHammer, "LAYER_SPECIALBLOCKS", "LAYER_SMALL_BLOCKICONS"},
        {BlockTypeBucket, "LAYER_SPECIALBLOCKS", "LAYER_LARGE_BLOCKICONS"},
        {BlockTypeHourglass, "LAYER_SPECIALBLOCKS", "LAYER_LARGE_BLOCKICONS"},
        {BlockTypeTnt, "LAYER_SPECIALBLOCKS", "LAYER_LARGE_BLOCKICONS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Block* block = makeBlock(c.type);
        block->addToCanvas(canvas);
        EXPECT_TRUE(before(block, c.layer));
        if (c.iconLayer) {
            EXPECT_TRUE(before(block->getIcon(), c.iconLayer));
        }
    }
}

TEST_F(BlockTest, IconFollowsTheBlocksTypeAlphaClipAndLife)
{
    addLayers({"LAYER_SPECIALBLOCKS", "LAYER_SMALL_BLOCKICONS", "LAYER_LARGE_BLOCKICONS"});
    Block* block = keep(makeRef<Block>(level, 1, 1, BlockTypeHammer, 0, 1, true));
    block->addToCanvas(canvas);
    BlockIcon* first = block->getIcon();
    // The extra reference keeps the first icon alive after setType lets go of it, so isObsolete
    // can still be called on it.
    Ref<BlockIcon> watch(first);

    // Alpha and clip set on the block reach its icon.
    block->setAlpha(90);
    block->setClipRect(1, 2, 3, 4);
    EXPECT_EQ(first->getAlpha(), 90);
    EXPECT_EQ(*first->getClipRect(), Rect(1, 2, 3, 4));

    // A new type makes a new icon on the canvas, with the block's alpha and clip; the old one leaves.
    block->setType(BlockTypeTnt);
    // setType builds the new icon from scratch but gives it the alpha and clip the block already
    // holds.
    BlockIcon* second = block->getIcon();
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(second->getCanvas(), canvas);
    EXPECT_EQ(second->getAlpha(), 90);
    EXPECT_EQ(*second->getClipRect(), Rect(1, 2, 3, 4));

    // Handing the icon over leaves it on the canvas.
    Ref<BlockIcon> taken(second);
    // taken holds the icon, and removeIcon only detaches it: the block then has no icon, but the
    // icon is not marked obsolete.
    block->removeIcon();
    EXPECT_EQ(block->getIcon(), nullptr);
    EXPECT_FALSE(second->isObsolete());

    // A block's icon leaves the canvas with the block.
    Ref<Block> other = makeRef<Block>(level, 2, 1, BlockTypeBomb, 0, 1, true);
    other->addToCanvas(canvas);
    // third keeps the icon alive so it can be inspected after its block is dropped from the canvas
    // and from the test.
    Ref<BlockIcon> third(other->getIcon());
    canvas->removeSprite(other.get());
    other.reset();
    // removeObsolete, run after the block's Ref is gone, also marks the block's icon obsolete.
    canvas->removeObsolete();
    EXPECT_TRUE(third->isObsolete());
}

} // namespace

namespace {

TEST_F(BlockTest, LostDisplayRebuildsThePictureAndTheIcon)
{
    Block* block = makeBlock(BlockTypeColorBomb, 2);
    block->draw(target);
    // Held, so that a new object cannot take the old one's address.
    Surface* before = hold(block->getSurface());
    // The old icon is held for the same reason, so that the new icon shows up as a different
    // object.
    Ref<BlockIcon> iconBefore(block->getIcon());

    // Everything made before is lost; the catalogue's pictures come back first, as the frame loop
    // restores them before drawing.
    compat::testing::loseAllSurfaces();
    addPictures();
    Surface* screen = make32(640, 480);
    screen->fill(0);
    block->draw(screen); // fails on the lost surface and rebuilds it
    block->draw(screen);

    // After the rebuild the own surface is new and shows the colour bomb's back in colour 2. The
    // screen shows the block, and the icon is a new one with the pickaxe picture.
    EXPECT_NE(block->getSurface(), before);
    EXPECT_EQ(peek(block->getSurface(), 8, 8) & 0xFFFFFF, backColourPixel(0, 2, false));
    EXPECT_NE(peek(screen, block->getX() + 8, block->getY() + 8) & 0xFFFFFF, 0u);
    ASSERT_NE(block->getIcon(), nullptr);
    EXPECT_NE(block->getIcon(), iconBefore.get());
    EXPECT_EQ(iconPixel(block), plainPixel("IMAGE_BLOCK_PICKAXE"));
}

} // namespace
