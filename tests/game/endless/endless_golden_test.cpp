// The endless field as the player sees it after a seeded start, drawn with the staged data set's
// pictures: the easy level's first rows scrolled part way up and clipped to the field, the waiting row
// below them, the rock floor, and the elevator cart with gold and the miner in it. Rendered headless and
// compared pixel for pixel with the picture kept beside these tests. QUARRYTIDE_UPDATE_GOLDEN=1 keeps what
// was drawn as that picture when it is meant to change; look at it before committing it.
// First: the registry's declarations clash with a name ACE's headers define as a macro.
#include "compat/win32/registry/registry.h"
#include "game/block/Block.h"
#include "game/endless/EndlessActors.h"
#include "game/endless/EndlessLevel.h"
#include "game/stats/StatsManager.h"
#include "game/support/StagedDataSetTest.h"
#include "platform/sound/SoundManager.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "support/TestApplication.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/XmlCreation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class EndlessGoldenTest : public gamefixture::StagedDataSetTest {
protected:
    void SetUp() override
    {
        StagedDataSetTest::SetUp();
        Block::setBlockSet(0);
        StatsManager::instance().distinctOwned = 0;
    }
    // The generator reads the multiplier cap from the application's store: the data set's value.
    std::unique_ptr<Application> makeApp() override
    {
        return std::make_unique<testsupport::TestApplication>(
            testsupport::AppOptions().parsing("<Integer id=\"INT_MAX_MULTIPLIER\">8</Integer>"));
    }
};

TEST_F(EndlessGoldenTest, SeededStartLooksAsKept)
{
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(kWidth, kHeight, kWidth, kHeight);
    const TiXmlElement* element = findLayoutElement("LEVEL_EASY_ENDLESS");
    ASSERT_NE(element, nullptr) << "the data set's easy endless level";
    auto* level = dynamic_cast<EndlessLevel*>(static_cast<RefObject*>(EndlessLevel::create(element)));
    ASSERT_NE(level, nullptr);
    Ref<EndlessLevel> holder(level);
    level->setLevelNumber(1);
    level->startLevel();
    level->createInitialLines();
    const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_ENDLESS");
    for (int i = 0; i < level->getColumns(); ++i)
        if (Block* block = level->makeWaitingBlock()) {
            block->setClipRectFrom(&clip);
            block->addToCanvas(canvas.get());
        }
    for (int y = 0; y < level->getRows(); ++y)
        for (int x = 0; x < level->getColumns(); ++x)
            if (Block* block = level->getBlock(x, y)) {
                block->setClipRectFrom(&clip);
                block->addToCanvas(canvas.get());
            }
    level->setScrollPosition(-100.0);

    SurfaceHolder* floor = ResourceManager::getImage("IMAGE_GAME_ENDLESS_MINE_BOTTOM");
    ASSERT_NE(floor, nullptr);
    Ref<BitmapSprite> bottom = makeRef<BitmapSprite>(floor->getSurface(), floor->getMask());
    bottom->fitSizeToImage();
    bottom->setPosition(level->getX(),
                        level->getY() + (level->getRows() + 1) * level->getBlockHeight() - bottom->getHeight());
    canvas->addSprite(bottom.get());

    Ref<JackEndless> miner = makeRef<JackEndless>();
    miner->addStateFlags(Sprite::StateRelative);
    Ref<MineCartEndless> cart = makeRef<MineCartEndless>(1, miner.get());
    cart->setGoldLevel(2);
    cart->setPosition(getResourceInt("INT_GAME_WIDTH") - cart->getWidth() - 40, 120);
    canvas->addSprite(cart.get());
    canvas->addSpriteAfter(miner.get(), cart.get());
    miner->setPose(1);

    Surface* backBuffer = make32(kWidth, kHeight);
    backBuffer->fill(0x1B1410);
    canvas->update(0.02f, 20, 50.0f);
    canvas->render(backBuffer);

    expectLooksAsKept(backBuffer, kWidth, kHeight, "endless_field_golden.png");
    canvas->removeSprite(cart.get());
}

// The cart's picture holds its rope up to its top edge, and the elevator lowers cart and miner from
// above the screen and lifts a full cart out of it: every picture of theirs, the gold and its sparkles
// too, is drawn in the shaft only, so the rope runs out of the top bar and nothing of theirs stands in
// the bar or over its pulley. At every height of the ride the rows above the shaft keep the background,
// pixel for pixel, and the shaft's first row shows the cart where the cart reaches it.
TEST_F(EndlessGoldenTest, TheCartItsRopeItsMinerAndItsGoldAreDrawnOnlyInTheShaft)
{
    const int shaftTop = getResourceInt("INT_ENDLESS_SHAFT_TOP");
    ASSERT_GT(shaftTop, 0) << "the data set's shaft top";
    constexpr std::uint32_t kBackground = 0x1B1410;
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(kWidth, kHeight, kWidth, kHeight);
    Ref<JackEndless> miner = makeRef<JackEndless>();
    miner->addStateFlags(Sprite::StateRelative);
    Ref<MineCartEndless> cart = makeRef<MineCartEndless>(1, miner.get());
    cart->setGoldLevel(cart->getStageCount()); // a full cart, as it rises out of the shaft
    canvas->addSprite(cart.get());
    canvas->addSpriteAfter(miner.get(), cart.get());
    Surface* backBuffer = make32(kWidth, kHeight);
    const int x = getResourceInt("INT_GAME_WIDTH") - cart->getWidth() - 40;
    // One frame drawn whole on the background; the pixels drawn above the shaft are counted, the first
    // few named.
    const auto drawnInTheBar = [&] {
        backBuffer->fill(kBackground);
        canvas->invalidateAll(true);
        canvas->update(0.02f, 20, 50.0f);
        canvas->render(backBuffer);
        int drawn = 0;
        for (int row = 0; row < shaftTop; ++row)
            for (int column = 0; column < kWidth; ++column)
                if ((peek(backBuffer, column, row) & 0xFFFFFF) != kBackground && ++drawn <= 3)
                    ADD_FAILURE() << "pixel (" << column << ", " << row << ") above the shaft's top " << shaftTop
                                  << " is drawn";
        return drawn;
    };

    // From wholly above the screen, through the gold, the miner and the rope reaching into the bar, to
    // the cart standing in the shaft.
    for (const int y : {-cart->getHeight() - 10, -cart->getHeight() / 2, 0, shaftTop - cart->getHeight() / 2,
                        shaftTop - 20, shaftTop + 40})
        for (int pose = 0; pose < Jack::PoseCount; ++pose) {
            SCOPED_TRACE("cart at y " + std::to_string(y) + ", miner's pose " + std::to_string(pose));
            cart->setPosition(x, y);
            miner->setPose(pose);
            EXPECT_EQ(drawnInTheBar(), 0) << "pixels drawn in the top bar";
            if (y <= shaftTop && y + cart->getHeight() > shaftTop) {
                bool shown = false;
                for (int column = x; column < x + cart->getWidth() && !shown; ++column)
                    shown = (peek(backBuffer, column, shaftTop) & 0xFFFFFF) != kBackground;
                EXPECT_TRUE(shown) << "nothing of the cart is drawn on the shaft's first row";
            }
        }

    // The gold half in the bar, sparkling now and then (the program-wide Random is seeded): no sparkle
    // lights the part of the gold the bar hides.
    const Sprite* gold = cart->getGoldSprite();
    ASSERT_NE(gold, nullptr);
    cart->setPosition(x, x);
    cart->setY(cart->getY() + shaftTop - gold->getAbsoluteY() - gold->getHeight() / 2);
    int sparklesInTheBar = 0;
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE("sparkling frame " + std::to_string(frame));
        ASSERT_EQ(drawnInTheBar(), 0) << "pixels drawn in the top bar";
        for (Sprite* sprite : canvas->getSprites())
            if (sprite->getName() == "SPRITE_SPARKLE" && sprite->getAbsoluteY() < shaftTop)
                ++sparklesInTheBar;
    }
    EXPECT_GT(sparklesInTheBar, 0) << "no sparkle came on the gold in the bar to be hidden";
    canvas->removeSprite(cart.get());
}

} // namespace
