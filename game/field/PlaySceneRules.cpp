// The rules of the playing phase that depend on time rather than on clicks: when a hint comes and goes,
// when the music starts, the hovered group, a treasure that sinks to the bottom, the game-over countdown
// with its shaking rows and earthquake, and the gold shine; and the field effects the modes share (top-row
// warnings, blocks put on the canvas or dropped out of the field, floaters, the sliding header text).
#include "compat/win32/system/machine/timer.h"
#include "game/actors/MineCart.h"
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/effects/Floater.h"
#include "game/effects/HintSprite.h"
#include "game/effects/Shine.h"
#include "game/effects/Warning.h"
#include "game/field/FieldServices.h"
#include "game/field/PlayScene.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Random.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationWave.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/TextSprite.h"

#include <algorithm>
#include <cstdint>

namespace {

// Time between two automatic hint requests while no hint shows.
constexpr int kHintIntervalMs = 2000;
// The shine sweeps at most once in this many frames, and then only half of the time.
constexpr int kShineFrames = 150;

} // namespace

// Scales the shaking rows with the share of the countdown used up: with 10 rows and a 5000 ms
// limit, 2500 ms gives 5 rows, and anything past the limit is clamped to all 10.
int PlayScene::shakingRowsFor(int elapsedMs) const
{
    const int rows = level ? level->getRows() : 0;
    const int limit = getResourceInt("INT_GAME_OVER_TIME_" + getName());
    // A countdown without time has run out already.
    if (limit <= 0)
        return rows;
    const int shaking = static_cast<int>(static_cast<double>(elapsedMs) / limit * rows);
    return std::clamp(shaking, 0, rows);
}

void PlayScene::updateGame()
{
    const std::uint32_t now = timeGetTime();

    // Hints: offer one every little while; take a shown one away when its time is up or the field has
    // grown up to it.
    if (!hint) {
        // Asks for a hint at most once per interval while none shows; hideHint also restarts this
        // timer, so a panel taken away is followed by a fresh wait.
        if (timers.hint.getElapsed() > kHintIntervalMs) {
            requestHint(kAnyHint);
            timers.hint.restart(now);
        }
    } else {
        Block* highest = level ? level->getTopBlock() : nullptr;
        // The panel must have stopped sliding before its resting position is compared with the
        // highest block; otherwise it would be taken away early.
        if (!hint->isMoving() && highest && highest->getAbsoluteY() <= hint->getAbsoluteY() + hint->getHeight())
            hideHint();
        else if (now - hint->getCreatedAt() > static_cast<std::uint32_t>(getResourceInt("INT_HINT_TIME")))
            hideHint();
    }

    // The signed difference keeps the start time valid across a wrap of timeGetTime; setting the
    // value to -2 means the condition fails on later frames, so the music starts only once.
    if (musicStartTime > 0 && static_cast<std::int32_t>(now - static_cast<std::uint32_t>(musicStartTime)) > 0) {
        FieldServices::get().playMusic("STRING_MUSIC_INGAME", 0.0f);
        musicStartTime = -2;
    }

    // The hovered group.
    updateMouseCell();
    // The group under the mouse is selected again each frame, so a group that changed under a
    // still mouse is picked up.
    selectGroupOnNewCell(level ? level->getBlock(click.cellX, click.cellY) : nullptr);

    // A treasure that has sunk to the bottom is taken as if clicked.
    if (level && level->getRows() > 0) {
        const int bottom = level->getRows() - 1;
        // The line is the top of the bottom row raised by the border offset: with the field at y
        // 100, 10 rows of 40 px, it is 460 minus the offset.
        const int limit = getY() + level->getRows() * level->getBlockHeight() - level->getBlockHeight() -
                          getResourceInt("INT_TREASURE_AQUIRE_BORDER_OFFSET");
        // The loop checks the phase on each column because taking a treasure may leave the playing
        // phase, and no further treasures are taken then.
        for (int x = 0; x < level->getColumns() && phase == PlayPhase::Playing; ++x) {
            Block* block = level->getBlock(x, bottom);
            if (block && block->getType() == BlockTypeTreasure && block->getAbsoluteY() >= limit) {
                click.cellX = x;
                click.cellY = bottom;
                clickBlock(false);
            }
        }
    }

    // The countdown shows as rows that shake from the top down, with an earthquake from the first row.
    if (level && timers.gameover.isRunning()) {
        // setShakingRows runs only when the count changes. The earthquake starts on the first
        // change that leaves at most one row shaking, and the -1 check keeps a second loop from
        // starting; updateRockFall stops it.
        const int rows = shakingRowsFor(timers.gameover.getElapsed());
        if (rows != level->getShakingRows()) {
            level->setShakingRows(rows);
            if (rows <= 1 && earthquakeChannel == -1) {
                FieldServices::get().fadeMusicHalf(0.5f);
                earthquakeChannel = loopSound("SOUND_EARTHQUAKE", 255);
            }
        }
    }

    ++shineFrameCounter;
    // Needs gold on the field, every 150th frame, and two of the four random outcomes.
    if (level && level->getGoldCount() > 0 && shineFrameCounter % kShineFrames == 0 &&
        Random::global().nextInt(4) < 2 && canvas) {
        Ref<Shine> shine = makeRef<Shine>(level.get());
        // The shine runs up from the bottom of the game area to well above it and removes itself
        // at the end.
        ModifierLocationLine::start(shine.get(), 0, getResourceInt("INT_GAME_HEIGHT"), 0, -1000, 0.004f,
                                    Modifier::OptionRemoveParent);
        // Layer markers are used only when they are on this canvas; otherwise the sprite goes on
        // top.
        if (Sprite* marker = getLayerMarker("LAYER_SHINES"); marker && marker->getCanvas() == canvas)
            canvas->addSpriteAfter(shine.get(), marker);
        else
            canvas->addSprite(shine.get());
    }

    updateTreasure();
}

// Three cases: no top reached stops the countdown and calms the rows; the first frame at the top
// only starts it; later frames end the game once the limit has passed, or at once when there is no
// time.
void PlayScene::updateGameOverTimer(bool topReached)
{
    if (!topReached) {
        if (timers.gameover.isRunning()) {
            timers.gameover.stop();
            if (level)
                level->setShakingRows(0);
        }
        return;
    }
    if (!timers.gameover.isRunning()) {
        timers.gameover.restart(timeGetTime());
        return;
    }
    const int limit = getResourceInt("INT_GAME_OVER_TIME_" + getName());
    if (timers.gameover.getElapsed() > limit || limit <= 0) {
        if (level)
            level->setShakingRows(0);
        saveState = SaveState::Lost;
        sendEvent(PlayEvent::GameLost);
    }
}

void PlayScene::showTopRowWarnings()
{
    if (!level || !canvas)
        return;
    const Rect& bounds = getBounds();
    for (int x = 0; x < level->getColumns(); ++x) {
        Block* block = level->getBlock(x, 0);
        if (!block)
            continue;
        // Each occupied top-row cell gets its own warning, placed at its column's x.
        const int warningX = getX() + x * level->getBlockWidth();
        // Drops from just above the field onto its top row.
        SurfaceHolder* picture = ResourceManager::getImage("IMAGE_WARNING");
        // The drop height is the warning picture's height, or a block's height when the picture
        // has no surface.
        const int height = picture && picture->getSurface() ? static_cast<int>(picture->getSurface()->getDesc().height)
                                                            : level->getBlockHeight();
        Ref<Warning> warning = makeRef<Warning>(block, warningX, getY() - height, getY());
        warning->setClipRect(bounds.x, bounds.y, bounds.width, bounds.height);
        addSpriteAtLayer(warning.get(), "LAYER_WARNINGS");
    }
}

void PlayScene::putBlocksOnCanvas(bool hide)
{
    if (!level || !canvas)
        return;
    const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_" + getName());
    const BlockGrid& grid = level->getGrid();
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x)
            if (Block* block = grid.get(x, y)) {
                block->setClipRect(clip.x, clip.y, clip.width, clip.height);
                // With hide set, the blocks go on the canvas fully transparent.
                if (hide)
                    block->setAlpha(0);
                block->addToCanvas(canvas);
            }
}

void PlayScene::updateRockFall(const RockFall& fall)
{
    // The steps run in order, at most one per call, since each branch needs the step before it.
    // Step 0 becomes 1 after frame 2 (header and sound), then 2 after frame 5 (all blocks fall).
    // Step 3 comes only when the cart falls. The last step waits for every dropping block to be
    // gone.
    const int frames = phaseFrames();
    const int lastStep = fall.cartFallFrame >= 0 ? 3 : 2;
    if (frames > 2 && subStep == 0) {
        subStep = 1;
        FieldServices::get().fadeMusicOut(0.5f);
        playSound("SOUND_GAME_OVER_ROCKFALL", 255);
        showHeaderText("STRING_GAMEOVER_HEADER");
        addSpriteAtLayer(headerSprite.get(), fall.headerLayer);
    } else if (frames > 5 && subStep == 1) {
        subStep = 2;
        Random& random = Random::global();
        for (int x = 0; x < level->getColumns(); ++x) {
            // Extra distance and delay are drawn once per column, so a column's blocks, including
            // its waiting new-row block, fall together.
            const int extra = random.nextInt(250) + fall.extraDrop;
            const int delay = random.nextInt(25);
            if (fall.waitingRowFalls)
                dropBlockOut(level->getNewRowBlock(x), extra, delay);
            for (int y = 0; y < level->getRows(); ++y)
                if (Block* block = level->getBlock(x, y))
                    dropBlockOut(block, extra, delay);
        }
        // The level is emptied after every block has been given its drop; the animations carry on,
        // and the removing count made by dropBlockOut holds the last step back.
        level->clear();
    } else if (fall.cartFallFrame >= 0 && frames > fall.cartFallFrame && subStep == 2) {
        subStep = 3;
        dropCartOut(fall.cartHighest);
    } else if (frames > fall.lastFrame && level->getRemovingCount() < 1 && subStep == lastStep) {
        ++subStep;
        // Ends the earthquake loop that updateGame started and marks it free for the next
        // countdown.
        stopSound(earthquakeChannel);
        earthquakeChannel = -1;
        sendEvent(PlayEvent::StepDone);
    }
}

void PlayScene::dropCartOut(int highest)
{
    if (!mineCart)
        return;
    // The rocking runs to its end before the jump: the drop waits behind it.
    const int y = mineCart->getY();
    // The jump height is the highest block's y, kept between 100 px above the cart and the cart
    // itself. With the cart at 500, 300 gives 400, 450 gives 450, and 600 gives 500.
    const int top = std::max(y - 100, std::min(y, highest));
    if (ModifierLocationWave* wave = ModifierLocationWave::start(mineCart.get(), mineCart->getX(), y, 4, 0, 0.0f,
                                                                 100.0f, 0.06f, 0.004f, Modifier::OptionBlocking))
        wave->setAdjustX(false);
    if (ModifierLocationDrop* drop = ModifierLocationDrop::start(mineCart.get(), 0.0f, static_cast<float>(top), 0.0f,
                                                                 static_cast<float>(getResourceInt("INT_GAME_HEIGHT")),
                                                                 0.01f, 0.001f, Modifier::OptionBlocking)) {
        drop->setAdjustX(false);
        drop->setEaseInOut(true);
    }
}

void PlayScene::dropBlockOut(Block* block, int extra, int delay)
{
    if (!block)
        return;
    // The block's icon is taken off its canvas and off the block before the drop.
    if (BlockIcon* icon = block->getIcon()) {
        if (SpriteCanvas* owner = icon->getCanvas())
            owner->removeSprite(icon);
        block->removeIcon();
    }
    block->setAlpha(255);
    // A dropped treasure stops being the tracked one, so the treasure rules no longer act on it.
    if (block == droppedTreasure)
        droppedTreasure.reset();
    const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_" + getName());
    block->setClipRect(clip.x, clip.y, clip.width, clip.height);
    ModifierDelay::start(block, delay, Modifier::OptionBlocking);
    // A little jump, then a fall out of the field; the block leaves the canvas at the end.
    ModifierLocationDrop::startFromCurrent(
        block, static_cast<float>(block->getX()),
        static_cast<float>(block->getY() + getResourceInt("INT_GAME_HEIGHT") + extra), -0.005f, 0.001f,
        Modifier::OptionBlocking | Modifier::OptionRemoveParent);
    // The removing count goes up for each dropped block; updateRockFall waits for it to fall below
    // 1.
    block->setState(BlockStateRemoving);
    if (level)
        level->setRemovingCount(level->getRemovingCount() + 1);
}

void PlayScene::createFloater(const std::string& text, int x, int y, std::uint32_t colour)
{
    if (!canvas)
        return;
    Ref<Floater> floater = makeRef<Floater>(text, floaterFont, x, y);
    floater->setColor(colour);
    // The floater rises 75 px and fades out at the same time; the fade removes it from its parent
    // when done.
    ModifierLocationLine::start(floater.get(), x, y, x, y - 75, 0.033f, Modifier::OptionBlocking)->setEaseInOut(true);
    ModifierAlpha::startFromCurrent(floater.get(), 0, 0.1f, Modifier::OptionBlocking | Modifier::OptionRemoveParent);
    floater->setName("SPRITE_FLOATER");
    if (Sprite* marker = getLayerMarker("LAYER_FLOATERS"); marker && marker->getCanvas() == canvas)
        canvas->addSpriteAfter(floater.get(), marker);
    else
        canvas->addSprite(floater.get());
}

void PlayScene::showHeaderText(const std::string& stringId)
{
    // The old header is let go first, so without a level headerSprite stays empty.
    headerSprite.reset();
    if (!level)
        return;
    Ref<TextSprite> header = makeRef<TextSprite>(bigFont, getResourceString(stringId), 0, 0);
    headerSprite = header;
    // Centred on the field's columns, the header starts just above the top edge at minus its own
    // height.
    const int middleX = level->getX() + level->getColumns() * level->getBlockWidth() / 2;
    header->setAnchor(Sprite::AnchorTopCenter);
    header->setPosition(middleX, -header->getHeight());
    const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_" + getName());
    header->setClipRect(clip.x, clip.y, clip.width, clip.height);
    // The target puts the header's middle at the field's middle: field y 50, 10 rows of 40 px and
    // a 30 px header give 235.
    const int targetY = level->getY() + level->getRows() * level->getBlockHeight() / 2 - header->getHeight() / 2;
    ModifierLocationDrop::startFromCurrent(header.get(), static_cast<float>(middleX), static_cast<float>(targetY),
                                           0.03f, 0.003f, Modifier::OptionBlocking);
    // The wave keeps the x from the drop and only bobs the header up and down.
    ModifierLocationWave::start(header.get(), middleX, targetY, 25, 0, 0.0f, 100.0f, 0.06f, 0.004f, 0)
        ->setAdjustX(false);
}
