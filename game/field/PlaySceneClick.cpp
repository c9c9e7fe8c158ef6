// The play field's group click: the cell under the mouse, the hovered group's score preview, the points
// and multiplier of a group, the removal with its statistics, sounds and stars, the special effects of
// tools and treasures and the event that tells the phase machine what happened.
#include "compat/win32/system/machine/timer.h"
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/effects/Floater.h"
#include "game/field/GroupScore.h"
#include "game/field/PlayScene.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/app/InputManager.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Ref.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>
#include <cstdint>

namespace {

// The colour of the score floaters; the floater's colour bar tints it as it rises.
constexpr std::uint32_t kFloaterColour = 0xFFFFFF;

// The mean of the selected cells' top-left corners, x moved to the cell's middle; false when nothing is
// selected.
bool selectionCentre(const Level& level, int& x, int& y)
{
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    std::int64_t count = 0;
    const BlockGrid& grid = level.getGrid();
    for (int column = 0; column < grid.getWidth(); ++column)
        for (int row = 0; row < grid.getHeight(); ++row) {
            const Block* block = grid.get(column, row);
            if (!block || block->getState() != BlockStateSelected)
                continue;
            sumX += level.getX() + static_cast<std::int64_t>(column) * level.getBlockWidth();
            sumY += level.getY() + static_cast<std::int64_t>(row) * level.getBlockHeight();
            ++count;
        }
    if (!count)
        return false;
    x = static_cast<int>(sumX / count) + level.getBlockWidth() / 2;
    y = static_cast<int>(sumY / count);
    return true;
}

// Whether the block still stands in the grid (a remembered pointer is only read once it is found there).
bool isInGrid(const Level& level, const Block* block)
{
    if (!block)
        return false;
    const BlockGrid& grid = level.getGrid();
    for (int column = 0; column < grid.getWidth(); ++column)
        for (int row = 0; row < grid.getHeight(); ++row)
            if (grid.get(column, row) == block)
                return true;
    return false;
}

} // namespace

// The cell is found from the raw mouse position, so a caller that needs the current cell calls
// this before reading click.cellX and click.cellY, as clickBlock does when asked to refresh.
void PlayScene::updateMouseCell()
{
    // Reset first so that every early return below leaves the cell at -1, meaning no cell.
    click.cellX = -1;
    click.cellY = -1;
    Application* app = Application::instance();
    InputManager* input = app ? app->getInputManager() : nullptr;
    if (!input || !level || phase != PlayPhase::Playing)
        return;
    const int mx = input->getMouseX();
    const int my = input->getMouseY();
    // A block size of zero or less would divide by zero below, so it counts as no cell.
    if (!contains(mx, my) || level->getBlockWidth() <= 0 || level->getBlockHeight() <= 0)
        return;
    // Integer division gives the column: with the level at x 100, blocks 40 wide and the mouse at
    // 185, (185 - 100) / 40 = 2.
    click.cellX = (mx - level->getX()) / level->getBlockWidth();
    // The row counts from the level's top moved by the scroll remainder, in doubles so a partial
    // scroll moves the row boundaries: with y 50, remainder 12.5, height 40 and the mouse at 100,
    // (100 - 62.5) / 40 = 0.94 truncates to row 0.
    const double top = static_cast<double>(level->getY()) + level->scrollRemainder();
    click.cellY = static_cast<int>((static_cast<double>(my) - top) / level->getBlockHeight());
}

void PlayScene::selectGroupOnNewCell(Block* block)
{
    // Only a change of cell reselects; further calls over the same cell keep the selection and
    // preview as they are.
    if (click.cellX == click.lastCellX && click.cellY == click.lastCellY)
        return;
    click.lastCellX = click.cellX;
    click.lastCellY = click.cellY;
    if (!level)
        return;
    // The old group is always dropped before the new one is chosen, so two groups are never
    // selected at once.
    level->deselectAll();
    if (!block) {
        hideScorePreview();
        return;
    }
    level->setSelectionOrigin(block);
    level->selectGroup(block);
    const bool quattro = settings && settings->quattro;
    // A group smaller than its type's minimum is deselected again, so nothing stays highlighted
    // and no preview shows.
    if (level->getSelectedCount() >= Level::getMinimumGroup(block->getType(), quattro)) {
        showScorePreview();
    } else {
        hideScorePreview();
        level->deselectAll();
    }
}

int PlayScene::computeGroupScore()
{
    if (!level)
        return 0;
    Application* app = Application::instance();
    // The score values are read again on each call, with a null property manager when no
    // application exists.
    const ScoreValues values = ScoreValues::read(app ? app->getPropertyManager() : nullptr);
    const Block* block = level->getBlock(click.cellX, click.cellY);
    // With no block under the mouse the score is the values' initial amount.
    std::int64_t points = values.init;
    if (block) {
        const bool quattro = settings && settings->quattro;
        // The colour type's minimum group is passed whatever the clicked type is.
        points = groupBasePoints(values, block->getType(), level->getSelectedCount(),
                                 Level::getMinimumGroup(BlockTypeColour, quattro));
    }
    // The group's points are scaled by the scene's score multiplier.
    return scaleGroupPoints(points, scoreMultiplier);
}

int PlayScene::computeGroupMultiplier()
{
    return level ? groupMultiplier(*level) : 1;
}

void PlayScene::showScorePreview()
{
    if (phase != PlayPhase::Playing || !level)
        return;
    int x = 0;
    int y = 0;
    // Without selected cells there is nowhere to put the preview, so the old one, if any, is left
    // as it is.
    if (!selectionCentre(*level, x, y))
        return;
    const int points = computeGroupScore();
    const int multiplier = computeGroupMultiplier();
    Block* underMouse = level->getBlock(click.cellX, click.cellY);

    // An existing preview is kept when its centre is unchanged, moved when the same points come
    // from a still selected group, and otherwise hidden and rebuilt.
    bool replace = true;
    if (previewFloater) {
        if (click.previewX == x && click.previewY == y) {
            replace = false;
        } else if (points == click.previewPoints && isInGrid(*level, click.previewBlock) &&
                   click.previewBlock->getState() == BlockStateSelected) {
            // The same group seen from another block: the shown preview moves along.
            previewFloater->setPosition(x, y);
            replace = false;
        } else {
            hideScorePreview();
        }
    }
    if (replace) {
        Ref<Floater> floater =
            makeRef<Floater>(scoreFloaterText(points, multiplier), ResourceManager::getFont("FONT_SCORE"), x, y);
        floater->setName("SPRITE_TEMP_FLOATER");
        // The preview starts invisible; the blocking delay holds back the fade-in to full alpha
        // until it ends.
        floater->setAlpha(0);
        ModifierDelay::start(floater.get(), getResourceInt("INT_SCORE_TEMP_FLOATER_APPEAR_DELAY"),
                             Modifier::OptionBlocking);
        ModifierAlpha::start(floater.get(), 0, 255, getResourceFloat("FLOAT_SCORE_TEMP_FLOATER_FADE_IN_SPEED"), 0);
        addSpriteAtLayer(floater.get(), "LAYER_FLOATERS");
        previewFloater = std::move(floater);
    }
    // These remembered values are what the next call compares against.
    click.previewX = x;
    click.previewY = y;
    click.previewPoints = points;
    // The block under the mouse may be null; it is only read after isInGrid finds it.
    click.previewBlock = underMouse;
}

void PlayScene::hideScorePreview()
{
    if (!previewFloater)
        return;
    // The floater is taken off its canvas before the scene lets go of its reference.
    if (SpriteCanvas* owner = previewFloater->getCanvas())
        owner->removeSprite(previewFloater.get());
    previewFloater.reset();
}

void PlayScene::showScoreFloater(int points, int multiplier)
{
    int x = 0;
    int y = 0;
    // The floater is placed at the selection's centre, so it must be made before the group is
    // removed.
    if (!level || level->getSelectedCount() <= 0 || !selectionCentre(*level, x, y))
        return;
    createFloater(scoreFloaterText(points, multiplier), x, y, kFloaterColour);
}

void PlayScene::clearSelection()
{
    if (level)
        level->deselectAll();
    // Forgetting the last cell makes the next selectGroupOnNewCell select again even over the same
    // cell.
    click.lastCellX = -1;
    click.lastCellY = -1;
}

void PlayScene::clickBlock(bool refreshMouse)
{
    if (!level)
        return;
    if (refreshMouse)
        updateMouseCell();
    const bool quattro = settings && settings->quattro;
    // Held while the click runs: the removal may take the block's last grid reference.
    const Ref<Block> held(level->getBlock(click.cellX, click.cellY));
    Block* block = held.get();

    // The group under the cell is selected if the cell changed; the preview goes because the click
    // now acts.
    selectGroupOnNewCell(block);
    hideScorePreview();
    if (!block)
        return;
    // The time of the last action is kept in milliseconds from timeGetTime.
    gameStats.lastActionTime = timeGetTime();
    // A group under the minimum scores nothing and is cleared.
    if (level->getSelectedCount() < Level::getMinimumGroup(block->getType(), quattro)) {
        clearSelection();
        return;
    }

    click.hasClicked = true;
    // The first counted click moves the save state from None to Playing; later states are kept.
    if (saveState == SaveState::None)
        saveState = SaveState::Playing;
    Ref<Sprite> icon;
    // A non-gold block's icon is held here so it outlives removeIcon while a tool or treasure
    // still uses it; it is released at the end.
    if (block->getType() != BlockTypeGold && block->getIcon()) {
        icon.reset(block->getIcon());
        block->removeIcon();
    }

    // The count is read before removal or a tool changes the selection.
    const int selected = level->getSelectedCount();
    // A tool that repaints its area removes nothing.
    removedNow = blockKind(block->getType()).repaints ? 0 : selected;
    levelStats.blocksremoved.set(levelStats.blocksremoved.get() + removedNow);

    const int points = computeGroupScore();
    const int multiplier = computeGroupMultiplier();
    const int total = groupTotal(points, multiplier);
    showScoreFloater(points, multiplier);
    // The sum is done in 64 bits and clamped, so the score stops at the int range instead of
    // wrapping.
    score.set(static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(score.get()) + total, INT32_MIN, INT32_MAX)));

    // Read before a tool acts: a bucket repaints the block it stands on.
    const int type = block->getType();
    const BlockKind& kind = blockKind(type);
    // What the click does follows how the kind scores: a colour group goes, gold fills the cart, a
    // treasure is taken, a tool acts.
    switch (kind.score) {
    case BlockScore::Tool:
        useTool(block, icon.get());
        sendEvent(PlayEvent::ToolUsed);
        break;
    case BlockScore::Group:
        level->removeGroup(block, 0);
        playSound(kind.sound, 255);
        // Only colour groups feed the biggest group and biggest score records.
        levelStats.biggestgroup = std::max(levelStats.biggestgroup, selected);
        levelStats.biggestscore = std::max(levelStats.biggestscore, total);
        sendEvent(PlayEvent::GroupRemoved);
        break;
    case BlockScore::Gold:
        // Gold adds one per selected block.
        levelStats.gold += selected;
        sendEvent(PlayEvent::GoldComplete);
        break;
    case BlockScore::Treasure:
        takeTreasure(block, icon.get());
        sendEvent(PlayEvent::TreasureTaken);
        break;
    // Start scores but does nothing else.
    case BlockScore::Start: break;
    }

    icon.reset();
    clearSelection();
}

void PlayScene::removeBlockSprite(Block* block, int delay)
{
    if (!block)
        return;
    // Held so the block stays alive while it is marked for removal.
    const Ref<Block> held(block);
    // The block that began the selection, when not a colour block, gets no star and no treasure
    // handling.
    const bool clickedSpecial = level && block == level->getSelectionOrigin() && block->getType() != BlockTypeColour;
    if (!clickedSpecial) {
        // A treasure destroyed by a bomb is gone for good. One whose time ran out was let go before
        // the level removes it and has had its sound.
        if (block->getType() == BlockTypeTreasure && droppedTreasure == block) {
            playSound("SOUND_TREASURE_DIAPPEAR", 255);
            timers.treasure.stop();
            droppedTreasure.reset();
        }
        // The star is centred on the block, tinted from its type and colour, and waits the same
        // delay as the block.
        createStar("IMAGE_STAR_SMALL_ALPHA", block->getAbsoluteX() + block->getWidth() / 2,
                   block->getAbsoluteY() + block->getHeight() / 2, getStarColour(block->getType(), block->getColour()),
                   delay);
    }
    // The icon is taken off its canvas and the block before the block goes.
    if (BlockIcon* icon = block->getIcon()) {
        if (SpriteCanvas* owner = icon->getCanvas())
            owner->removeSprite(icon);
        block->removeIcon();
    }
    // The blocking delay with the remove option takes the block from its parent once the delay
    // ends; the level counts each block being removed.
    ModifierDelay::start(block, delay, Modifier::OptionBlocking | Modifier::OptionRemoveParent);
    block->setState(BlockStateRemoving);
    if (level)
        level->setRemovingCount(level->getRemovingCount() + 1);
}

void PlayScene::createStar(const std::string& image, int x, int y, std::uint32_t colour)
{
    createStar(image, x, y, colour, 0);
}

void PlayScene::createStar(const std::string& image, int x, int y, std::uint32_t colour, int delay)
{
    // A mask resource is tried first, then the mask of an image of that name; with neither no star
    // is made.
    Surface* map = ResourceManager::getMask(image);
    if (!map) {
        SurfaceHolder* holder = ResourceManager::getImage(image);
        map = holder ? holder->getMask() : nullptr;
    }
    if (!map)
        return;
    // At least one frame, even when the resource is missing or zero.
    const int frames = std::max(1, getResourceInt("INT_NR_OF_STAR_FRAMES"));
    const Ref<BitmapSprite> star = makeRef<BitmapSprite>(nullptr, map, 0, 0);
    // The colour stays 0xAARRGGBB: the sprite converts it to the screen's format when it draws.
    star->setMaskColor(colour);
    star->fitSizeToImage();
    star->setFrameCountFromImage(frames);
    star->setFrame(0);
    star->setPosition(x - star->getWidth() / 2, y - star->getHeight() / 2);
    // Stars are clipped to the field's width and the game's height.
    star->setClipRect(getX(), 0, getWidth(), getResourceInt("INT_GAME_HEIGHT"));
    star->setAlpha(0);
    // A positive delay holds back the fade to alpha 175 and the frame run, which carries the
    // remove option so the star goes when its frames end.
    if (delay > 0)
        ModifierDelay::start(star.get(), delay, Modifier::OptionBlocking);
    ModifierAlpha::startFromCurrent(star.get(), 175, 1.0f, 0);
    ModifierFrame::start(star.get(), 0, 1, Modifier::OptionBlocking | Modifier::OptionRemoveParent);
    addSpriteAtLayer(star.get(), "LAYER_STARS");
}
