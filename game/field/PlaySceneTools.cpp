// The play field's special blocks: what a used tool or a taken treasure does to the field, a treasure's
// life from its drop to its taking or disappearance, and the hourglass picture.
#include "compat/win32/system/machine/timer.h"
#include "game/block/Block.h"
#include "game/field/BlinkPlan.h"
#include "game/field/PlayScene.h"
#include "game/field/TreasureDrop.h"
#include "game/stats/StatsManager.h"
#include "platform/catalogue/CatalogueHost.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/sound/SoundManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Random.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>
#include <cstdint>

namespace {

// Modifier waits count nominal frames of the canvas.
constexpr double kFrameRate = 50.0;

// A tool's or treasure's icon, taken from its block, plays its frames, waits and fades away.
void animateIconAway(Sprite* icon, const char* movesId, int fadeOptions)
{
    // With no icon nothing happens; otherwise the frame run, a blocking wait of 8 frames and the
    // fade from 255 to 0 are started on it in that order.
    if (!icon)
        return;
    if (auto* bitmap = dynamic_cast<BitmapSprite*>(icon))
        bitmap->setAlpha(255);
    ModifierFrame::start(icon, getResourceInt(movesId), 1, 0);
    ModifierDelay::start(icon, 8.0, Modifier::OptionBlocking);
    ModifierAlpha::start(icon, 255, 0, 0.06f, fadeOptions);
}

// Any treasure with a drop count above zero gives true; with none listed or none dropped, the next
// drop counts as the first.
bool treasureEverDropped(const StatsManager& stats)
{
    for (const TreasureDesc& treasure : stats.treasures)
        if (treasure.dropcount > 0)
            return true;
    return false;
}

} // namespace

void PlayScene::useTool(Block* block, Sprite* icon)
{
    const int type = block->getType();
    // A bucket repaints its square; a treasure lying in it stays a treasure, with its timer and picture.
    Block* treasure = nullptr;
    int treasureIndex = 0;
    if (type == BlockTypeBucket) {
        // The dropped treasure is kept only while it is still a treasure block, and its colour,
        // its treasure index, is read now, before removing the group can repaint its square.
        treasure = dynamic_cast<Block*>(droppedTreasure.get());
        if (treasure && treasure->getType() == BlockTypeTreasure)
            treasureIndex = treasure->getColour();
        else
            treasure = nullptr;
    }
    level->removeGroup(block, 0);
    // A square the bucket turned into another type is repainted as the same treasure, so its timer
    // and picture stay valid.
    if (treasure && treasure->getType() != BlockTypeTreasure)
        level->repaintBlock(treasure, BlockTypeTreasure, treasureIndex);

    playSound(blockKind(type).sound, 255);
    // A tool's icon is removed from its parent with its fade; only the hourglass goes on past this
    // point.
    animateIconAway(icon, "INT_TOOL_ICON_REMOVE_MOVES_PER_FRAME", Modifier::OptionRemoveParent);
    if (type != BlockTypeHourglass)
        return;
    // The hourglass ends the speed-up, the game-over countdown, the shaking rows and the
    // earthquake sound, and its timer counts up from now for updateHourglass.
    speedUpActive = false;
    timers.hourglass.restart(timeGetTime());
    timers.gameover.stop();
    level->setShakingRows(0);
    if (earthquakeChannel != -1) {
        stopSound(earthquakeChannel);
        earthquakeChannel = -1;
    }
    startHourglassEffect(icon);
}

void PlayScene::takeTreasure(Block* block, Sprite* icon)
{
    level->removeGroup(block, 0);
    playSound("SOUND_TREASURE_TAKEN", 255);
    // Stopping the timer keeps updateTreasure from making the taken treasure vanish.
    timers.treasure.stop();
    levelStats.acquiredTreasures.push_back(block->getColour());
    StatsManager& stats = StatsManager::instance();
    stats.acquireTreasure();
    // The forgotten treasure lets updateTreasure drop a new one when the stats say one is due.
    saveProgress();
    droppedTreasure.reset();
    // Unlike a tool's icon, this one fades with the blocking option and is not removed from its
    // parent.
    animateIconAway(icon, "INT_TREASURE_ICON_REMOVE_MOVES_PER_FRAME", Modifier::OptionBlocking);

    // A picture is shown only for a current treasure in [0, kTreasureCount) whose surface exists.
    const int current = stats.currentTreasure;
    SurfaceHolder* picture =
        current >= 0 && current < StatsManager::kTreasureCount ? stats.treasures[current].getSurface() : nullptr;
    if (!picture)
        return;
    Ref<BitmapSprite> shown = makeRef<BitmapSprite>(picture->getSurface(), picture->getMask(), 0, 0);
    shown->fitSizeToImage();
    shown->setAnchor(AnchorCenter);
    // It fades in centred where the icon was, or at the block's centre when there is no icon.
    if (icon)
        shown->setPosition(icon->getAbsoluteX(), icon->getAbsoluteY());
    else
        shown->setPosition(block->getAbsoluteX() + block->getWidth() / 2,
                           block->getAbsoluteY() + block->getHeight() / 2);
    shown->setAlpha(0);
    ModifierAlpha::start(shown.get(), 0, 255, getResourceFloat("FLOAT_TREASURE_FADEIN_SPEED"), 0);
    addSpriteAtLayer(shown.get(), "LAYER_TOP");
    treasureSprite.reset();
    treasureSprite = std::move(shown);
}

bool PlayScene::dropTreasure()
{
    // False with nothing changed when there is no level or no column fits.
    if (!level)
        return false;
    StatsManager& stats = StatsManager::instance();
    const bool first = !treasureEverDropped(stats);
    const TreasureRows range = treasureDropRows(level->getRows(), first);
    const int column = findTreasureColumn(*level, range, Random::global());
    if (column < 0)
        return false;
    // The stats pick the treasure only after a column is found; an index outside [0,
    // kTreasureCount) then ends without a block.
    stats.dropTreasure();
    if (stats.currentTreasure < 0 || stats.currentTreasure >= StatsManager::kTreasureCount)
        return false;

    // Made for row -1 with the treasure index as its colour; the level holds it in row 0 of the
    // column until gravity moves it.
    Ref<Block> treasure = makeRef<Block>(level.get(), column, -1, BlockTypeTreasure, stats.currentTreasure, 1, true);
    // It enters above the field and falls onto its column.
    treasure->setY(getY() - treasure->getHeight());
    level->setBlock(column, 0, treasure.get());
    treasure->setCell(column, 0);
    level->applyGravity();
    // On a column one row below the top there is no gap to fall into: it still comes into view.
    if (!treasure->isFalling())
        treasure->startFall(treasure->getRow());
    if (SpriteCanvas* owner = getCanvas())
        treasure->addToCanvas(owner);
    droppedTreasure.reset();
    droppedTreasure = std::move(treasure);
    if (first) {
        hideHint();
        requestHint(kHintTreasure);
    }
    return true;
}

void PlayScene::updateTreasure()
{
    StatsManager& stats = StatsManager::instance();
    // The timer is restarted at now plus the remove time, so elapsed is negative while the
    // treasure lies: a remove time of 8000 reads -8000 at the drop and 0 when it vanishes.
    if (timers.treasure.isRunning()) {
        const int elapsed = timers.treasure.getElapsed();
        if (elapsed < 0) {
            if (!treasureBlinkStartRead) {
                treasureBlinkStart = getResourceInt("INT_TREASURE_BLINK_START_TIME");
                treasureBlinkStartRead = true;
            }
            // With a blink start of 3000, blinking begins at elapsed -3000; the plan is applied
            // only while the treasure has no modifiers, so it is not restarted on every call.
            if (droppedTreasure && elapsed >= -treasureBlinkStart && droppedTreasure->getModifiers().empty())
                applyBlinkPlan(droppedTreasure.get(),
                               makeBlinkPlan(treasureBlinkStart, getResourceInt("INT_TREASURE_BLINK_TIME"), kFrameRate),
                               0, 255, 1.0f);
            return;
        }
        // Its time is up: the treasure vanishes.
        playSound("SOUND_TREASURE_DIAPPEAR", 255);
        timers.treasure.stop();
        if (droppedTreasure) {
            // Held here while the level and the canvas let it go.
            const Ref<Sprite> gone = std::move(droppedTreasure);
            if (level)
                level->removeBlock(dynamic_cast<Block*>(gone.get()), 0);
            if (SpriteCanvas* owner = gone->getCanvas())
                owner->removeSprite(gone.get());
        }
        // The earthquake sound stops too, unless the level's top is reached.
        if (earthquakeChannel != -1 && !(level && level->isTopReached())) {
            stopSound(earthquakeChannel);
            earthquakeChannel = -1;
        }
        return;
    }
    // With no timer running, a treasure drops when one is due and none lies on the field; a failed
    // drop is tried again on the next call.
    if (stats.isTreasureDue() && !droppedTreasure && dropTreasure()) {
        timers.treasure.restart(timeGetTime() + static_cast<DWORD>(getResourceInt("INT_TREASURE_REMOVE_TIME")));
        playSound("SOUND_TREASURE_APPEAR", 255);
    }
}

void PlayScene::startHourglassEffect(Sprite* icon)
{
    // A hourglass still shown fades out from its current alpha and is removed before the new one
    // is made.
    if (hourglassSprite) {
        ModifierAlpha::startFromCurrent(hourglassSprite.get(), 0, 0.2f, Modifier::OptionRemoveParent);
        hourglassSprite.reset();
    }
    SurfaceHolder* image = ResourceManager::getImage("IMAGE_HOURGLASS_ICON");
    if (!image)
        return;
    Ref<BitmapSprite> hourglass = makeRef<BitmapSprite>(image->getSurface(), image->getMask(), 0, 0);
    hourglass->fitSizeToImage();
    hourglass->setFrameCountFromImage(getResourceInt("INT_NR_OF_TIMER_FRAMES"));
    hourglass->setFrame(0);
    hourglass->setAnchor(AnchorCenter);
    const Point& target = getResourcePoint("POINT_TIMER_POS");
    // Without an icon it appears at once at the timer's place; with one it fades in while gliding
    // from the icon to there.
    if (!icon) {
        hourglass->setPosition(target.x, target.y);
    } else {
        const int fromX = icon->getAbsoluteX();
        const int fromY = icon->getAbsoluteY();
        hourglass->setPosition(fromX, fromY);
        hourglass->setAlpha(0);
        ModifierAlpha::start(hourglass.get(), 0, 255, 0.03f, 0);
        ModifierLocationLine* move = ModifierLocationLine::start(hourglass.get(), fromX, fromY, target.x, target.y,
                                                                 getResourceFloat("FLOAT_TIMER_FLOAT_SPEED"), 0);
        if (move)
            move->setEaseInOut(true);
    }
    addSpriteAtLayer(hourglass.get(), "LAYER_TOP");
    hourglassSprite = std::move(hourglass);
}

bool PlayScene::updateHourglass()
{
    // False while the timer is off or paused or the speed-up runs; true otherwise, also on the
    // call that ends the hourglass.
    if (!timers.hourglass.isEnabled() || timers.hourglass.isPaused() || speedUpActive)
        return false;
    // Static: both values are read on the first call that gets here and kept for the rest of the
    // program.
    static const int duration = getResourceInt("INT_HOURGLASS_TOOL_DURATION");
    static const int blinkStart = getResourceInt("INT_HOURGLASS_BLINK_START_TIME");
    const int elapsed = timers.hourglass.getElapsed();
    if (elapsed < duration) {
        // The blinks span what is left after the blink start, counted in frames like a treasure's.
        if (hourglassSprite && elapsed >= blinkStart && hourglassSprite->getModifiers().empty())
            applyBlinkPlan(hourglassSprite.get(),
                           makeBlinkPlan(static_cast<double>(duration) - blinkStart,
                                         getResourceInt("INT_TREASURE_BLINK_TIME"), kFrameRate),
                           64, 255, 0.5f);
    } else {
        timers.hourglass.stop();
        if (hourglassSprite) {
            if (SpriteCanvas* owner = hourglassSprite->getCanvas())
                owner->removeSprite(hourglassSprite.get());
            hourglassSprite.reset();
        }
    }
    if (hourglassSprite && duration > 0) {
        const int frames = hourglassSprite->getFrameCount();
        // The frame follows the elapsed share of the duration, in 64 bits against overflow: 8
        // frames, duration 10000 and elapsed 5000 give frame 4; negative time counts as 0 and the
        // frame is capped at the last one.
        const std::int64_t frame = static_cast<std::int64_t>(std::max(0, elapsed)) * frames / duration;
        hourglassSprite->setFrame(static_cast<int>(std::min<std::int64_t>(frame, std::max(0, frames - 1))));
    }
    return true;
}
