// The classic field: its table entries, the pipe and the rising rows, the start of each level, the rock
// fall of a lost game and the end of a level (gold into the cart, line bonus, statistics, cart change).
#include "game/field/ClassicPlayScene.h"

#include "compat/win32/system/machine/timer.h"
#include "game/actors/Jack.h"
#include "game/actors/MineCart.h"
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/block/TempBlock.h"
#include "game/effects/Sparkle.h"
#include "game/field/FieldServices.h"
#include "game/field/ScoreHandOver.h"
#include "game/level/ClassicLevel.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/sound/SoundManager.h"
#include "runtime/strings/StringUtils.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationCubic.h"
#include "toolkit/modifier/ModifierSound.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

// The record gives the class name and points to PlayScene's record as its parent.
const ClassRecord ClassicPlayScene::classRecord("ClassicPlayScene", &PlayScene::classRecord);

namespace {

// The colour of the score floaters, as the group click's.
constexpr std::uint32_t kFloaterColour = 0xFFFFFF;

// Only a BitmapSprite has an alpha to set, so any other kind of sprite is left unchanged. goldDone
// uses this to put the dropped treasure back to full opacity, 255, once its modifiers are dropped.
void setOpacity(Sprite* sprite, int alpha)
{
    if (auto* bitmap = dynamic_cast<BitmapSprite*>(sprite))
        bitmap->setAlpha(alpha);
}

} // namespace

// The base builds the level for the classic mode. It must turn out to be a ClassicLevel, and
// requirePlayable is given the result of that cast. The shared actions are set before this mode's
// own table.
ClassicPlayScene::ClassicPlayScene(GameSettings* gameSettings) : PlayScene(classicMode(), gameSettings)
{
    classicLevel = dynamic_cast<ClassicLevel*>(level.get());
    requirePlayable("Classic", "a classic", classicLevel != nullptr);

    setSharedActions();
    setActions(actionEntries());

    background = layoutSpriteAs<Sprite>("SPRITE_PLAYSCENE_BACKGROUND_CLASSIC");
    pipeTop = layoutSpriteAs<Sprite>("SPRITE_PIPE_TOP_CLASSIC");
    pipeBottom = layoutSpriteAs<Sprite>("SPRITE_PIPE_BOTTOM_CLASSIC");

    jack = makeRef<JackClassic>();
    // The cart is built for the level number at creation. cartLeaves builds a fresh cart for each
    // following level.
    mineCart = makeRef<MineCartClassic>(level->getLevelNumber());

    addStateFlags(4);
    setPhase(PlayPhase::Created);
}

// The actors go first, then the pipe's temporary blocks, then the scenery sprites.
ClassicPlayScene::~ClassicPlayScene()
{
    jack.reset();
    mineCart.reset();
    emptyPipe();
    background.reset();
    pipeTop.reset();
    pipeBottom.reset();
}

// Swapping into a local leaves the pipe member empty before any reference is dropped. Each reset
// then releases one temporary block.
void ClassicPlayScene::emptyPipe()
{
    std::vector<Ref<TempBlock>> held;
    held.swap(pipe);
    for (Ref<TempBlock>& block : held)
        block.reset();
}

// If the base call leaves no canvas, nothing is added and the phase stays as it was. The layer
// names decide the drawing order of background, pipe, cart and Jack.
void ClassicPlayScene::onAddedToCanvas()
{
    PlayScene::onAddedToCanvas();
    if (!canvas)
        return;
    addSpriteAtLayer(background.get(), "LAYER_BACKGROUND");
    addSpriteAtLayer(pipeTop.get(), "LAYER_PIPE");
    addSpriteAtLayer(pipeBottom.get(), "LAYER_PIPE");
    addSpriteAtLayer(mineCart.get(), "LAYER_MINECART");
    addSpriteAtLayer(jack.get(), "LAYER_JACK");
    registerInput();
    setPhase(PlayPhase::Shown);
}

// The canvas is read before the base call so the scene sprites can still be taken off it. Only
// sprites that are non-null and still on that same canvas are removed. Input is unregistered last,
// whether or not there was a canvas.
void ClassicPlayScene::onRemovedFromCanvas()
{
    SpriteCanvas* owner = canvas;
    PlayScene::onRemovedFromCanvas();
    emptyPipe();
    if (owner) {
        for (Sprite* sprite : {background.get(), static_cast<Sprite*>(jack.get()), pipeTop.get(), pipeBottom.get(),
                               static_cast<Sprite*>(mineCart.get())})
            if (sprite && sprite->getCanvas() == owner)
                owner->removeSprite(sprite);
    }
    unregisterInput();
}

// Built once, this maps a phase and an event to an action. The end of a level runs LevelUp, then
// LineBonus, then LevelSummary, then CartLeaves once the dialog closes, then StartGame. Leaving
// the menu, or closing the game-over dialog, leads to Leave.
const std::vector<PlayActionEntry>& ClassicPlayScene::actionEntries()
{
    static const std::vector<PlayActionEntry> entries = {
        {PlayPhase::LevelUp, PlayEvent::StepDone, PlayAction::LineBonus},
        {PlayPhase::LineBonus, PlayEvent::StepDone, PlayAction::LevelSummary},
        {PlayPhase::LevelSummary, PlayEvent::DialogClosed, PlayAction::CartLeaves},
        {PlayPhase::CartLeaves, PlayEvent::StepDone, PlayAction::StartGame},
        {PlayPhase::Menu, PlayEvent::MenuLeave, PlayAction::Leave},
        {PlayPhase::GameOver, PlayEvent::DialogClosed, PlayAction::Leave},
    };
    return entries;
}

void ClassicPlayScene::sendEvent(PlayEvent event)
{
    // Actions this class knows are run here. An unknown pair, or an action the table maps to
    // something else, goes to the base.
    switch (getAction(phase, event)) {
    case PlayAction::Begin: setPhase(PlayPhase::Starting); break;
    case PlayAction::StartGame: startGame(); break;
    case PlayAction::SpeedUp: speedUp(); break;
    case PlayAction::GoldDone: goldDone(); break;
    case PlayAction::LineBonus: startLineBonus(); break;
    case PlayAction::LevelSummary: startLevelSummary(); break;
    case PlayAction::CartLeaves: cartLeaves(); break;
    default: PlayScene::sendEvent(event); break;
    }
}

// One timestamp is shared by the level start, the timers and the fade, so they all agree.
// Temporary blocks and icons left from the previous level are removed by name, and any pending
// speed-up is cancelled.
void ClassicPlayScene::startGame()
{
    const std::uint32_t now = timeGetTime();
    beginLevelStart(now);
    if (canvas) {
        canvas->removeByName("SPRITE_TEMP_BLOCK");
        canvas->removeByName("SPRITE_BLOCK_ICON");
    }
    emptyPipe();
    speedUpActive = false;

    level->clear();
    level->startLevel();

    if (savedGame) {
        int inProgress = 0;
        // If the attribute is missing, TinyXML leaves inProgress at 0, so the save counts as
        // Ended.
        savedGame->QueryIntAttribute("isgameinprogress", &inProgress);
        saveState = inProgress != 0 ? SaveState::Playing : SaveState::Ended;
    }

    // A fresh level is built unless the player asked to continue and the save is still in play. A
    // fresh level first folds the finished level's statistics into the game totals.
    if (!settings->continueSaved || saveState != SaveState::Playing) {
        gameStats.add(levelStats);
        levelStats.reset();
        saveState = SaveState::Playing;
        level->createInitialLines();
        startLevelTimers(now, true);
    } else {
        // The saved level is restored, then the pipe is rebuilt from the saved new-row blocks.
        // These are placed straight at their own columns, with no slide-in.
        level->loadState(savedGame);
        for (int i = 0; i < level->getColumns(); ++i)
            if (Block* block = level->getNewRowBlock(i))
                addPipeBlock(block);
        resumeSavedTimers(true);
    }

    finishLevelStart(now, getResourceFloat("INT_LEVEL_RESUME_FADE_SPEED_CLASSIC"));
    setPhase(PlayPhase::Intro);
}

void ClassicPlayScene::speedUp()
{
    // While the top row is occupied the request is ignored. Otherwise speedUpActive lasts until
    // the next full row has been handled in updateGame, and speedUpUsed stays set.
    if (level->isTopReached())
        return;
    speedUpActive = true;
    speedUpUsed = true;
}

bool ClassicPlayScene::onClick(ButtonBlit* button)
{
    // The hint is spent and false is returned even when speedUp ignores the request because the
    // top is reached. Every other button goes to the base.
    if (button && button->getName() == "BUTTON_NEW_ROW") {
        sendEvent(PlayEvent::SpeedUp);
        spendHint(kHintNewRow);
        return false;
    }
    return PlayScene::onClick(button);
}

// The points scale with the level. For example, 100 per clear at level 3 gives 300.
int ClassicPlayScene::clearBonusPoints()
{
    return propertyInt("INT_SCORE_PER_CLEAR") * level->getLevelNumber();
}

int ClassicPlayScene::clearBonusFactor()
{
    return levelStats.clearcount.get();
}

void ClassicPlayScene::updatePhase()
{
    switch (phase) {
    case PlayPhase::LevelUp: updateLevelUp(); break;
    case PlayPhase::LineBonus: updateLineBonus(); break;
    case PlayPhase::LevelSummary: updateLevelSummary(); break;
    case PlayPhase::CartLeaves: updateCartLeaves(); break;
    case PlayPhase::RockFall: updateRockFall(); break;
    default: PlayScene::updatePhase(); break;
    }
}

// The rock fall is drawn on the floaters layer. The remaining settings are passed to the shared
// base routine unchanged.
void ClassicPlayScene::updateRockFall()
{
    PlayScene::updateRockFall({"LAYER_FLOATERS", 0, false, 20, -1});
}

void ClassicPlayScene::updateGame()
{
    // While the hourglass holds, no block timing happens, but the base update still runs.
    const bool hourglassHolds = updateHourglass();
    if (!hourglassHolds) {
        const int elapsed = timers.block.getElapsed();
        // A step is due once the normal block time has passed, or, during a speed-up, the shorter
        // fast time. For example, with 2000 and 200 and a speed-up active, an elapsed 250 is due.
        const bool due =
            classicLevel->getBlockTime() < elapsed || (speedUpActive && propertyInt("INT_FAST_BLOCK_TIME") < elapsed);
        if (due) {
            timers.block.restart(timeGetTime());
            // Each due step either adds one block to the pipe or, once the new row has a block for
            // every column, inserts that row. Insertion only happens when the row has settled, so
            // a full, unsettled row simply waits for a later step.
            if (static_cast<int>(level->getNewRow().size()) >= level->getColumns()) {
                if (level->isNewRowSettled()) {
                    const bool top = level->isTopReached();
                    updateGameOverTimer(top);
                    // With the top occupied, only the game-over timer advances and no row enters.
                    // The speed-up is still cleared below.
                    if (!top) {
                        // The pipe sprites are given a delayed removal before the references are
                        // dropped, so they stay visible briefly while the row enters the field.
                        for (const Ref<TempBlock>& block : pipe)
                            ModifierDelay::start(block.get(), 100, Modifier::OptionRemoveParent);
                        emptyPipe();
                        playSound("SOUND_INSERT_LINE_CLASSIC", 255);
                        level->insertRow();
                        clearSelection();
                        // This is checked again after the insertion, because the row just pushed
                        // in may now fill the top.
                        if (level->isTopReached()) {
                            showTopRowWarnings();
                            playSound("SOUND_TOP_REACHED", 255);
                            if (jack)
                                jack->setPose(4);
                        }
                    }
                    speedUpActive = false;
                }
            } else {
                addPipeBlock(nullptr);
            }
        }
    }
    PlayScene::updateGame();
}

// There are two uses. A null block means a new block is made for the next free slot and slides in.
// A given block is a restored one and is placed at its own column.
void ClassicPlayScene::addPipeBlock(Block* block)
{
    const Point& shift = getResourcePoint("POINT_PIPE_SHIFT_POS");
    const int blockWidth = level->getBlockWidth();
    const bool fresh = block == nullptr;
    const int slot = fresh ? static_cast<int>(level->getNewRow().size()) : block->getColumn();
    Ref<Block> made;
    if (fresh) {
        made = level->makeNextBlock();
        block = made.get();
    }
    if (!block)
        return;
    // Slots fill from right to left. For example, with a shift of 500 and a block width of 40,
    // slot 2 lands at 420.
    const int targetX = shift.x - slot * blockWidth;
    if (fresh) {
        // A fresh block starts one block width beyond the last slot. For example, with 10 columns
        // it starts at 500 minus 440, which is 60, and moves at constant speed to its target.
        block->setPosition(shift.x - (level->getColumns() + 1) * blockWidth, shift.y);
        ModifierLocationDrop::startConstantSpeed(block, static_cast<float>(block->getX()), static_cast<float>(shift.y),
                                                 static_cast<float>(targetX), static_cast<float>(shift.y), 1.0f, 0.01f,
                                                 Modifier::OptionBlocking);
        ModifierSound::start(block, "SOUND_GAME3", Modifier::OptionBlocking);
    } else {
        block->setPosition(targetX, shift.y);
    }
    // The clip rectangle is looked up by the scene's name, so each mode can clip the pipe
    // differently.
    const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_" + getName());
    block->setClipRectFrom(&clip);
    if (canvas)
        block->addToCanvas(canvas);

    Ref<TempBlock> temp = makeRef<TempBlock>(level.get(), block);
    // The name lets startGame remove leftover temporary blocks from the canvas.
    temp->setName("SPRITE_TEMP_BLOCK");
    pipe.push_back(temp);
    // Like the block it mirrors, with its icon: a gold, treasure or tool block in the shaft would
    // otherwise show only its empty plate.
    if (canvas)
        temp->addToCanvas(canvas);
}

void ClassicPlayScene::openDialog(PlayDialog kind)
{
    // Only the level statistics and game-over dialogs are built here. Every other kind goes to the
    // base.
    if (kind != PlayDialog::LevelStats && kind != PlayDialog::GameOver)
        return PlayScene::openDialog(kind);

    const char* header = nullptr;
    std::vector<std::string> texts;
    std::vector<std::string> values;
    std::string name;
    if (kind == PlayDialog::LevelStats) {
        header = "STRING_STATS_HEADER";
        const int ms = timers.level.getElapsed();
        char time[32];
        // The level timer's milliseconds become minutes and two-digit seconds. For example, 125000
        // ms becomes "2:05".
        std::snprintf(time, sizeof time, "%d:%.2d", ms / 60000, (ms % 60000) / 1000);
        texts = {"STRING_STATS_TIME", "STRING_STATS_BLOCKS", "STRING_STATS_BIGGROUP", "STRING_STATS_BIGSCORE"};
        values = {time, intToString(levelStats.blocksremoved.get()), intToString(levelStats.biggestgroup),
                  intToString(levelStats.biggestscore)};
    } else {
        // Game over reports whole-game totals and the shown score under a named dialog. Level
        // statistics use only this level's counters and an empty name.
        header = "STRING_GAMEOVER_HEADER";
        name = "DIALOG_HIGHSCORE_STATS";
        texts = {"STRING_GAMEOVER_SCORE", "STRING_GAMEOVER_LEVEL", "STRING_GAMEOVER_BLOCKS", "STRING_GAMEOVER_GOLD",
                 "STRING_GAMEOVER_TREASURES_FOUND"};
        values = {intToString(shownScore.get()), intToString(level->getLevelNumber()),
                  intToString(gameStats.blocksremoved.get()), intToString(gameStats.gold),
                  intToString(static_cast<int>(gameStats.acquiredTreasures.size()))};
    }
    openStatsDialog(header, texts, values, name);
}

// The end of a level.

void ClassicPlayScene::goldDone()
{
    // The save is marked LevelDone before anything else, so the saved progress reflects the
    // finished level. The timers, the hourglass, the earthquake loop and the hint are then all
    // stopped.
    saveState = SaveState::LevelDone;
    saveProgress();
    level->setShakingRows(0);
    timers.gameover.setPaused(true);
    timers.hourglass.stop();
    if (hourglassSprite) {
        if (SpriteCanvas* owner = hourglassSprite->getCanvas())
            owner->removeSprite(hourglassSprite.get());
        hourglassSprite.reset();
    }
    if (droppedTreasure) {
        dropModifiers(droppedTreasure.get());
        setOpacity(droppedTreasure.get(), 255);
    }
    stopSound(earthquakeChannel);
    earthquakeChannel = -1;
    if (jack)
        jack->setPose(3);
    hideHint();

    const LayoutIntegerList& xOffsets = getResourceVector("INT_MINE_CART_GOLD_XOFFSET_CLASSIC");
    const LayoutIntegerList& yOffsets = getResourceVector("INT_MINE_CART_GOLD_YOFFSET_ENDLESS");
    const Point& middle = getResourcePoint("POINT_MINE_CART_GOLD_COLLECT_MIDDLE_POS");
    const float speed = static_cast<float>(getResourceInt("INT_MINE_CART_GOLD_COLLECT_SPEED_CLASSIC"));
    int n = 0;
    // Columns are scanned from right to left and rows from bottom to top. Only selected gold
    // blocks that still have an icon are sent, and n counts those sent so far.
    for (int x = level->getColumns() - 1; x >= 0; --x)
        for (int y = level->getRows() - 1; y >= 0; --y) {
            Block* block = level->getBlock(x, y);
            if (!block || block->getType() != BlockTypeGold || block->getState() != BlockStateSelected ||
                !block->getIcon())
                continue;
            Sprite* cartGold = mineCart ? static_cast<Sprite*>(mineCart->getGoldSprite()) : nullptr;
            if (!cartGold)
                cartGold = mineCart.get();
            // Each gold starts later than the previous one. The first waits 25, the second 45, and
            // so on.
            Sprite* gold = takeGoldIcon(block, cartGold, 20.0 * n + 25);
            // The offset index is clamped to the last entry, so surplus golds share the last
            // offset. An empty list gives an offset of 0.
            const int last = std::max(0, static_cast<int>(xOffsets.size()) - 1);
            const int k = std::min(n, last);
            const int dx = k < static_cast<int>(xOffsets.size()) ? xOffsets[static_cast<std::size_t>(k)] : 0;
            const int dy = k < static_cast<int>(yOffsets.size()) ? yOffsets[static_cast<std::size_t>(k)] : 0;
            const int tx = (cartGold ? cartGold->getAbsoluteX() : 0) + dx;
            const int ty = (cartGold ? cartGold->getAbsoluteY() : 0) + dy;
            const int sx = gold->getX();
            const int sy = gold->getY();
            // The path starts 15 up and left of the icon, runs through the middle point and ends
            // 15 up and left of the target. The target is the cart's gold sprite, or the cart
            // itself when it has none.
            ModifierLocationCubic::start(gold, {sx - 15, sx, middle.x, tx - 15}, {sy - 15, middle.y, middle.y, ty - 15},
                                         speed, Modifier::OptionBlocking);
            ModifierSound::start(gold, "SOUND_GOLD_INTO_CART", Modifier::OptionRemoveParent);
            ++n;
        }

    startLevelUp();
}

void ClassicPlayScene::updateLevelUp()
{
    // Frame 4 starts the music fade and the level-up sound. Frame 7 resets the line-bonus cursor
    // and shows the header. The step only ends once subStep is 2 and no gold is still in flight.
    const int frames = phaseFrames();
    if (frames > 3 && subStep == 0) {
        subStep = 1;
        FieldServices::get().fadeMusicOut(0.5f);
        playSound("SOUND_LEVEL_UP", 255);
        hideScorePreview();
    } else if (frames > 6 && subStep == 1) {
        subStep = 2;
        lineEmpty = 0;
        lineColumn = 0;
        lineRow = 0;
        ScoreHandOver::instance().setPending(true);
        showHeaderText("STRING_STATS_HEADER");
        addSpriteAtLayer(headerSprite.get(), "LAYER_FLOATERS");
    }
    if (pendingSprites.empty()) {
        if (subStep == 2)
            sendEvent(PlayEvent::StepDone);
        return;
    }
    // Each gold counts as it lands in the cart.
    const int perGold = propertyInt("INT_SCORE_PER_GOLD");
    // For example, at 50 per gold, two golds landing in one frame add 100. Gravity runs once, when
    // the last one lands.
    const int landed = landGoldIcons(perGold, [] { return true; });
    score.set(score.get() + perGold * landed);
    if (pendingSprites.empty())
        level->applyGravity();
}

void ClassicPlayScene::startLineBonus()
{
    Surface* mask = ResourceManager::getMask("IMAGE_SPARKLE_BIG_ALPHA");
    const Point& at = getResourcePoint("POINT_JACK_HAPPY_SPARKLE_POS_CLASSIC");
    // The sparkle is clipped to the whole game area.
    Ref<Sparkle> sparkle = makeRef<Sparkle>(nullptr, mask, at.x, at.y, -1, false);
    sparkle->setName("SPRITE_SPARKLE");
    sparkle->setClipRect(0, 0, getResourceInt("INT_GAME_WIDTH"), getResourceInt("INT_GAME_HEIGHT"));
    sparkle->setAnchor(4);
    // Without a canvas it is never shown, and goes with this function's count.
    if (canvas)
        addSpriteAtLayer(sparkle.get(), "LAYER_SPARKLES");
    setPhase(PlayPhase::LineBonus);
}

void ClassicPlayScene::updateLineBonus()
{
    // The sweep waits more than 10 frames before starting.
    const double reading = phaseFrames();
    if (subStep == 0) {
        if (reading > 10) {
            lineBonusLastStep = reading;
            subStep = 1;
        }
        return;
    }
    const int width = level->getColumns();
    const int height = level->getRows();
    const int blockWidth = level->getBlockWidth();
    const int blockHeight = level->getBlockHeight();
    double d = reading - lineBonusLastStep;
    // Each half frame of progress clears one cell, reading left to right and then top to bottom.
    // The leftover is truncated, so a gap of 2.3 allows three cells in one update: 2.3, then 1,
    // then 0.5 stops the loop.
    while (d > 0.5 && lineRow < height) {
        lineBonusLastStep = reading;
        d = static_cast<int>(d - 0.5);
        playSound("SOUND_GAME4", 255);
        const int cx = level->getX() + blockWidth * lineColumn + blockWidth / 2;
        const int cy = level->getY() + blockHeight * lineRow + blockHeight / 2;
        if (Block* block = level->getBlock(lineColumn, lineRow)) {
            // The treasure reference is dropped before its block is removed, so goldDone's
            // treasure handling can no longer touch it.
            if (block->getType() == BlockTypeTreasure)
                droppedTreasure.reset();
            level->removeBlock(block, 0);
        } else {
            ++lineEmpty;
            createStar("IMAGE_STAR_MEDIUM_ALPHA", cx, cy, 0xFFFFFF00u);
        }
        ++lineColumn;
        if (lineColumn >= width) {
            // Only a row with no blocks before the sweep earns the bonus. For example, at level 2
            // with 500 per line the bonus is 1000, and the floater appears at the row's last cell.
            if (lineEmpty == width) {
                const int bonus = propertyInt("INT_SCORE_PER_CLEAR_LINE") * level->getLevelNumber();
                score.set(score.get() + bonus);
                shownScore.set(score.get());
                if (scoreLabel)
                    scoreLabel->setText(intToString(score.get()));
                createFloater("+" + intToString(bonus), cx, cy, kFloaterColour);
                playSound("SOUND_GAME5", 255);
            }
            lineEmpty = 0;
            lineColumn = 0;
            ++lineRow;
        }
    }
    if (lineRow >= height)
        sendEvent(PlayEvent::StepDone);
}

void ClassicPlayScene::startLevelSummary()
{
    // The dialog is only prepared here. updateLevelSummary shows it once the header has reached
    // the dialog's header height, with its x left unchanged.
    openDialog(PlayDialog::LevelStats);
    if (headerSprite) {
        dropModifiers(headerSprite.get());
        auto* dialog = dynamic_cast<Dialog*>(openDialogSprite.get());
        const int y = dialog ? FieldServices::get().getStatsDialogHeaderY(dialog) : headerSprite->getY();
        if (ModifierLocationLine* move =
                ModifierLocationLine::start(headerSprite.get(), headerSprite->getX(), headerSprite->getY(), 0, y, 0.05f,
                                            Modifier::OptionBlocking)) {
            move->setAdjustX(false);
            move->setEaseInOut(true);
        }
    }
    level->fadeOutBlocks();
    setPhase(PlayPhase::LevelSummary);
}

void ClassicPlayScene::updateLevelSummary()
{
    // The step waits until the header stops moving. After the dialog is shown, subStep 1 keeps it
    // waiting, and Jack changes pose after 20 frames.
    const bool headerMoving = !headerSprite || !headerSprite->getModifiers().empty();
    if (headerMoving || subStep != 0) {
        if (phaseFrames() > 20 && subStep == 1 && jack)
            jack->setPose(1);
        // Without a header the dialog still comes rather than never.
        if (headerSprite || subStep != 0)
            return;
    }
    subStep = 1;
    showOpenDialog();
    // The score hand-over may put its question in the place of this dialog.
    if (openDialogSprite)
        statsDialog.reset(openDialogSprite.get());
    if (headerSprite) {
        if (SpriteCanvas* owner = headerSprite->getCanvas())
            owner->removeSprite(headerSprite.get());
        headerSprite.reset();
    }
    // The phase timer restarts, so the 20-frame wait counts from when the dialog was shown.
    timers.phase.restart(timeGetTime());
}

void ClassicPlayScene::cartLeaves()
{
    // Clearing the pending hand-over before the cart moves lets the next level's score be handled
    // normally.
    ScoreHandOver::instance().setPending(false);
    if (jack)
        jack->setPose(1);
    if (auto* miner = dynamic_cast<JackClassic*>(jack.get())) {
        if (Sprite* arm = miner->getArm())
            arm->setFrame(0);
        miner->raiseArm();
    }

    const int gameWidth = getResourceInt("INT_GAME_WIDTH");
    if (mineCart) {
        // The old cart waits 15, then drives off to the right edge of the game. The remove-parent
        // option takes it off the canvas when it arrives, while the member is reset at once.
        ModifierDelay::start(mineCart.get(), 15, Modifier::OptionBlocking);
        if (ModifierLocationLine* move =
                ModifierLocationLine::startConstantSpeed(mineCart.get(), mineCart->getX(), mineCart->getY(), gameWidth,
                                                         mineCart->getY(), 5.0f, Modifier::OptionRemoveParent))
            move->setEaseInOut(true);
        mineCart.reset();
    }

    saveState = SaveState::Ended;
    // The level number is raised before the new cart is built, so the cart belongs to the coming
    // level.
    level->setLevelNumber(level->getLevelNumber() + 1);

    Ref<MineCartClassic> cart = makeRef<MineCartClassic>(level->getLevelNumber());
    mineCart = cart;
    // The home x is read before the cart is moved off screen. The cart then slides from one cart
    // width left of the edge back to that x, with only x adjusted.
    const int homeX = cart->getX();
    ModifierDelay::start(cart.get(), 15, Modifier::OptionBlocking);
    if (ModifierLocationLine* move =
            ModifierLocationLine::start(cart.get(), -cart->getWidth(), 0, homeX, 0, 0.012f, 0)) {
        move->setEaseInOut(true);
        move->setAdjustY(false);
    }
    cart->setX(-cart->getWidth());
    addSpriteAtLayer(cart.get(), "LAYER_MINECART");

    effectChannel = loopSound("SOUND_MINE_CART_LOOP", 255);
    setPhase(PlayPhase::CartLeaves);
}

void ClassicPlayScene::updateCartLeaves()
{
    // The loop sound stops once the new cart passes the stop x. Setting the channel to -1 makes
    // the stop sound play only once.
    if (effectChannel != -1 && mineCart && mineCart->getX() > getResourceInt("INT_MINE_CART_SOUND_STOP_X")) {
        stopSound(effectChannel);
        playSound("SOUND_MINE_CART_STOP", 255);
        effectChannel = -1;
    }
    // The next level only starts after the new cart's movement has finished and Jack's arm is
    // lowered.
    if (mineCart && !mineCart->getModifiers().empty())
        return;
    if (auto* miner = dynamic_cast<JackClassic*>(jack.get())) {
        if (Sprite* arm = miner->getArm())
            arm->setFrame(1);
        miner->lowerArm();
    }
    sendEvent(PlayEvent::StepDone);
}
