// The play field's phase machine: the phase switch, the dispatch of events through the action table,
// the base actions and the per-frame work of the phases the base runs itself.
#include "compat/win32/system/machine/timer.h"
#include "game/actors/Jack.h"
#include "game/actors/MineCart.h"
#include "game/effects/ClearBonus.h"
#include "game/field/FieldServices.h"
#include "game/field/PlayScene.h"
#include "game/level/Level.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/sound/SoundManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierSound.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"

#include <vector>

namespace {

// -1 means no channel; the channel is reset to -1 even when there is no application or sound
// manager to stop it, so a second call does nothing.
void stopChannel(int& channel)
{
    if (channel == -1)
        return;
    if (Application* app = Application::instance())
        if (SoundManager* sound = app->getSoundManager())
            sound->stopSound(channel);
    channel = -1;
}

// An eased line move from where the sprite is to (x, y); `verticalOnly` leaves its x alone.
void slideTo(Sprite* sprite, int x, int y, float speed, bool verticalOnly)
{
    ModifierLocationLine* move =
        ModifierLocationLine::start(sprite, sprite->getX(), sprite->getY(), x, y, speed, Modifier::OptionBlocking);
    // With no move started, the sprite stays where it is.
    if (!move)
        return;
    if (verticalOnly)
        move->setAdjustX(false);
    move->setEaseInOut(true);
}

} // namespace

void PlayScene::setPhase(PlayPhase newPhase)
{
    // Every phase change resets removedNow, subStep and the phase timer, so each phase's per-frame
    // code runs its steps from subStep 0 and counts its frames from this moment.
    phase = newPhase;
    removedNow = 0;
    timers.phase.restart(timeGetTime());
    subStep = 0;
    if (menuButton) {
        // The menu button works only in Intro, Playing, FieldCleared, ToolEffect and CartLeaves,
        // and the new-row button only in Playing; a hand cursor is set back to the arrow.
        const bool menuAllowed = newPhase == PlayPhase::Intro || newPhase == PlayPhase::Playing ||
                                 newPhase == PlayPhase::FieldCleared || newPhase == PlayPhase::ToolEffect ||
                                 newPhase == PlayPhase::CartLeaves;
        menuButton->setEnabled(menuAllowed);
    }
    if (newRowButton)
        newRowButton->setEnabled(newPhase == PlayPhase::Playing);
    if (Application* app = Application::instance())
        if (app->getCursorShape() == CursorShape::Hand)
            app->setCursorShape(CursorShape::Arrow);
}

namespace {

// The table's cell of a phase and an event; false for values outside the table (a number cast in).
bool tableCell(PlayPhase phase, PlayEvent event, int& row, int& column)
{
    row = static_cast<int>(phase);
    column = static_cast<int>(event);
    // Both bounds are checked, so getAction answers None and setAction does nothing for a value
    // outside the table.
    return row >= 0 && row < kPlayPhaseCount && column >= 0 && column < kPlayEventCount;
}

} // namespace

PlayAction PlayScene::getAction(PlayPhase phaseIndex, PlayEvent event) const
{
    int row = 0;
    int column = 0;
    return tableCell(phaseIndex, event, row, column) ? actionTable[row][column] : PlayAction::None;
}

void PlayScene::setAction(PlayPhase phaseIndex, PlayEvent event, PlayAction action)
{
    int row = 0;
    int column = 0;
    if (tableCell(phaseIndex, event, row, column))
        actionTable[row][column] = action;
}

void PlayScene::setActions(const std::vector<PlayActionEntry>& entries)
{
    // Entries apply in order, so a later entry for the same phase and event replaces an earlier
    // one, including a cell set by setSharedActions if that ran first.
    for (const PlayActionEntry& entry : entries)
        setAction(entry.phase, entry.event, entry.action);
}

void PlayScene::dropModifiers(Sprite* sprite)
{
    sprite->removeAllModifiers();
}

void PlayScene::setSharedActions()
{
    // The cells both modes share: start-up through Shown, Starting and Intro, clicks and their
    // results in Playing, the returns to play from the clear bonus, tools, treasure and menu, and
    // a lost game through RockFall to the highscore. Cells not set here keep what the table held.
    setAction(PlayPhase::Shown, PlayEvent::StepDone, PlayAction::Begin);
    setAction(PlayPhase::Starting, PlayEvent::DialogClosed, PlayAction::StartGame);
    setAction(PlayPhase::Intro, PlayEvent::StepDone, PlayAction::SettleField);
    setAction(PlayPhase::Playing, PlayEvent::Click, PlayAction::ClickBlock);
    setAction(PlayPhase::Playing, PlayEvent::GroupRemoved, PlayAction::SettleField);
    setAction(PlayPhase::Playing, PlayEvent::ToolUsed, PlayAction::ToolStarted);
    setAction(PlayPhase::Playing, PlayEvent::TreasureTaken, PlayAction::TreasureStarted);
    setAction(PlayPhase::Playing, PlayEvent::GoldComplete, PlayAction::GoldDone);
    setAction(PlayPhase::Playing, PlayEvent::GameLost, PlayAction::GameLost);
    setAction(PlayPhase::Playing, PlayEvent::SpeedUp, PlayAction::SpeedUp);
    setAction(PlayPhase::Playing, PlayEvent::Pause, PlayAction::OpenMenu);
    setAction(PlayPhase::FieldCleared, PlayEvent::StepDone, PlayAction::BackToPlay);
    setAction(PlayPhase::ToolEffect, PlayEvent::StepDone, PlayAction::SettleField);
    setAction(PlayPhase::TreasureFound, PlayEvent::StepDone, PlayAction::TreasureDialog);
    setAction(PlayPhase::TreasureToDialog, PlayEvent::DialogClosed, PlayAction::SettleField);
    setAction(PlayPhase::Menu, PlayEvent::DialogClosed, PlayAction::ResumeFromMenu);
    setAction(PlayPhase::RockFall, PlayEvent::StepDone, PlayAction::EnterHighscore);
}

void PlayScene::start()
{
    // Shown's StepDone cell runs Begin, which runAction leaves to its default branch, so only an
    // overriding sendEvent acts on it.
    sendEvent(PlayEvent::StepDone);
}

void PlayScene::sendEvent(PlayEvent event)
{
    // A phase or event outside the table gives None, which runAction ignores.
    runAction(getAction(phase, event));
}

void PlayScene::runAction(PlayAction action)
{
    switch (action) {
    // Only a flag: the next Playing frame of updatePhase turns it into a Pause event, which opens
    // the menu between frames.
    case PlayAction::RequestMenu: menuRequested = true; break;
    case PlayAction::ResumeFromMenu: resumeFromMenu(); break;
    case PlayAction::BackToPlay: setPhase(PlayPhase::Playing); break;
    case PlayAction::SettleField: settleField(); break;
    case PlayAction::ClickBlock: clickBlock(true); break;
    case PlayAction::ToolStarted: setPhase(PlayPhase::ToolEffect); break;
    case PlayAction::TreasureStarted:
        // The level, hourglass, treasure and countdown timers stop while the treasure is shown;
        // the phase, hint and block timers keep running. The flag tells settleField to restart
        // them.
        timers.level.setPaused(true);
        timers.hourglass.setPaused(true);
        timers.treasure.setPaused(true);
        timers.gameover.setPaused(true);
        treasurePausedTimers = true;
        setPhase(PlayPhase::TreasureFound);
        break;
    case PlayAction::TreasureDialog: setPhase(PlayPhase::TreasureToDialog); break;
    case PlayAction::GameLost: gameLost(); break;
    case PlayAction::EnterHighscore: enterHighscore(); break;
    case PlayAction::OpenMenu: openMenu(); break;
    case PlayAction::Leave: leave(); break;
    default:
        // 0 and the mode's own actions.
        break;
    }
}

// Resumes what a pause stopped: the level, the phase, and the hourglass, game-over and treasure timers
// where they still have something to count.
void PlayScene::resumeFromMenu()
{
    // The hourglass resumes only while its sprite is on the field.
    if (hourglassSprite)
        timers.hourglass.setPaused(false);
    // The countdown resumes only when blocks touch the top and no hourglass is running.
    if (level && level->isTopReached() && !timers.hourglass.isRunning())
        timers.gameover.setPaused(false);
    if (earthquakeChannel != -1)
        FieldServices::get().fadeMusicIn(0.5f);
    if (droppedTreasure)
        timers.treasure.setPaused(false);
    timers.phase.setPaused(false);
    timers.level.setPaused(false);
    const uint32_t now = timeGetTime();
    // Hint and block timers restart from now instead of resuming, so menu time brings neither a
    // hint nor a new block at once; lastActionTime takes the same moment.
    timers.hint.restart(now);
    timers.block.restart(now);
    gameStats.lastActionTime = now;
    clearSelection();
    setPhase(PlayPhase::Playing);
}

// Runs after a group, a tool, a treasure or the intro: blocks drop, the selection clears, a
// treasure pause is undone, and the phase becomes Playing, or FieldCleared when the grid is empty
// and the bonus is allowed.
void PlayScene::settleField()
{
    if (level)
        level->applyGravity();
    clearSelection();
    if (hourglassSprite)
        timers.hourglass.setPaused(false);
    const bool topReached = level && level->isTopReached();
    if (treasurePausedTimers) {
        // Taking a treasure paused the level and the countdown; play goes on from here.
        treasurePausedTimers = false;
        timers.level.setPaused(false);
        if (topReached && !timers.hourglass.isRunning())
            timers.gameover.setPaused(false);
        if (droppedTreasure)
            timers.treasure.setPaused(false);
    }
    // With no hourglass running, the earthquake sound stops once no row shakes or the top is no
    // longer reached, and the music fades in when musicStartTime holds -2.
    if (!timers.hourglass.isRunning()) {
        const int shaking = level ? level->getShakingRows() : 0;
        if (shaking == 0 || !topReached) {
            if (musicStartTime == -2)
                FieldServices::get().fadeMusicIn(0.5f);
            stopChannel(earthquakeChannel);
        }
        if (!topReached && jack && jack->getPose() == 4)
            jack->setPose(1);
    }
    // Either way clearBonusAllowed is true afterwards, so setting it false elsewhere withholds the
    // bonus for the next settle only.
    if (level && level->getBlockCount() == 0 && clearBonusAllowed) {
        levelStats.clearcount.set(levelStats.clearcount.get() + 1);
        hideHint();
        StatsManager::instance().useHint(kHintClearTheField);
        // The count is kept from going below zero.
        if (hintCounts[kHintClearTheField] > 0)
            --hintCounts[kHintClearTheField];
        setPhase(PlayPhase::FieldCleared);
        return;
    }
    clearBonusAllowed = true;
    setPhase(PlayPhase::Playing);
}

void PlayScene::gameLost()
{
    // The score preview and the warning sprite go before the rock fall; RockFall's StepDone then
    // enters the highscore.
    hideScorePreview();
    if (canvas)
        canvas->removeByName("SPRITE_WARNING");
    setPhase(PlayPhase::RockFall);
}

void PlayScene::enterHighscore()
{
    // The level's statistics are folded into the game's first, so time, gold and depth include the
    // last level; a missing level counts as level 1.
    gameStats.add(levelStats);
    levelStats.reset();
    FieldServices& services = FieldServices::get();
    const int levelNumber = level ? level->getLevelNumber() : 1;
    // The place from addScore (0 when not placed) is stored in gameStats before onGameEnded
    // receives them.
    gameStats.highscorePlace =
        services.addScore(mode.word, settings->quattro, services.getCurrentPlayer(), levelNumber, score.get(),
                          static_cast<int>(gameStats.time), gameStats.gold, gameStats.depth);
    StatsManager::instance().onGameEnded(gameStats);
    saveProgress();
    setPhase(PlayPhase::GameOver);
}

void PlayScene::openMenu()
{
    FieldServices& services = FieldServices::get();
    const std::string word = mode.word;
    menuRequested = false;
    // Every play timer but hint and block is paused (resumeFromMenu restarts those two); the music
    // drops to half, and the mode's menu slides down into its clip rectangle.
    services.fadeMusicHalf(0.5f);
    timers.level.setPaused(true);
    timers.phase.setPaused(true);
    timers.hourglass.setPaused(true);
    timers.treasure.setPaused(true);
    timers.gameover.setPaused(true);
    hideScorePreview();
    // The hint's layer lies below the menu's: a hint left standing would show half of itself beside
    // the menu board. It goes, as it does when the field is cleared.
    hideHint();

    Ref<Dialog> menu =
        services.openMainMenu("IMAGE_GAME_MENU_" + word, getResourceInt("INT_GAME_MENU_Y_OFFSET_" + word),
                              getAbsoluteX(), getAbsoluteY(), getWidth(), getHeight(), *settings);
    if (!menu) {
        // Nothing to show: the player would be stuck in a menu that is not there.
        DebugLog::instance().log("Play field: the in-game menu could not be built; play goes on\n");
        resumeFromMenu();
        return;
    }
    // Held as the open dialog with the field as its listener; in the Menu phase a DialogClosed
    // event runs ResumeFromMenu.
    openDialogSprite = menu;
    menu->setListener(this);
    menu->setName("DIALOG_INGAME_MENU");

    const Rect& clip = getResourceRect("RECT_CLIP_GAME_MENU_" + word);
    menu->setClipRectFrom(&clip);
    menu->setX(clip.x);
    // Starts at y = -height, just above the top, and eases down to the clip's y at speed 0.06, x
    // left alone.
    ModifierLocationLine* slide =
        ModifierLocationLine::start(menu.get(), 0, -menu->getHeight(), 0, clip.y, 0.06f, Modifier::OptionBlocking);
    if (slide) {
        slide->setAdjustX(false);
        slide->setEaseInOut(true);
    }
    ModifierSound::start(menu.get(), "SOUND_GAME7", Modifier::OptionBlocking);
    addSpriteAtLayer(menu.get(), "LAYER_MENU");
    setPhase(PlayPhase::Menu);
}

void PlayScene::leave()
{
    // Both sound channels are stopped and reset to -1 before Leave; the base updatePhase does
    // nothing in that phase.
    if (mineCart)
        mineCart->leave();
    stopChannel(earthquakeChannel);
    stopChannel(effectChannel);
    setPhase(PlayPhase::Leave);
}

void PlayScene::updatePhase()
{
    // Runs once per frame; phases without a case here, such as RockFall, Leave and CartLeaves, do
    // nothing in the base.
    switch (phase) {
    case PlayPhase::Shown: sendEvent(PlayEvent::StepDone); break;

    // The first level starts at once, a later one after a few frames.
    case PlayPhase::Intro:
        // A missing level also starts at once.
        if (!level || level->getLevelNumber() == 1 || phaseFrames() > 3)
            sendEvent(PlayEvent::StepDone);
        break;

    case PlayPhase::Starting:
        // subStep keeps DialogClosed to one send; Starting's DialogClosed cell runs StartGame.
        if (subStep == 0) {
            subStep = 1;
            sendEvent(PlayEvent::DialogClosed);
        }
        break;

    case PlayPhase::Playing:
        // A requested menu takes the frame in place of updateGame, which runs on every other
        // Playing frame.
        if (menuRequested) {
            menuRequested = false;
            sendEvent(PlayEvent::Pause);
        } else {
            updateGame();
        }
        break;

    case PlayPhase::FieldCleared: {
        // Three steps by subStep: after 3 frames the bonus effect is placed over the field, after
        // 10 the points are added, then the phase ends once no bonus arrow is on the canvas.
        const int frames = phaseFrames();
        if (frames > 3 && subStep == 0) {
            subStep = 1;
            hideScorePreview();
            if (level) {
                const int x = level->getX();
                const int y = level->getY();
                const int width = level->getColumns() * level->getBlockWidth();
                const int height = getResourceInt("INT_GAME_HEIGHT") - y;
                // The effect's bottom includes the part-scrolled row, e.g. y 100, 12 rows of 32
                // and a remainder of 8 give 492.
                const int bottom =
                    static_cast<int>(y + level->getRows() * level->getBlockHeight() + level->scrollRemainder());
                Ref<ClearBonus> bonus = makeRef<ClearBonus>(floaterFont, bigFont, clearBonusPoints(),
                                                            clearBonusFactor(), x, y, width, height, bottom);
                addSpriteAtLayer(bonus.get(), "LAYER_FLOATERS");
            }
        }
        if (frames > 10 && subStep == 1) {
            subStep = 2;
            playSound("SOUND_SCORE3", 255);
            // Added once, e.g. 500 points with factor 3 add 1500; since subStep is now 2, the
            // check below may end the phase in this same frame.
            score.set(score.get() + clearBonusPoints() * clearBonusFactor());
        }
        if (frames > 10 && subStep == 2) {
            // A missing canvas ends the phase instead of waiting.
            if (!canvas || !canvas->findSprite("SPRITE_BONUS_ARROW"))
                sendEvent(PlayEvent::StepDone);
        }
        break;
    }

    case PlayPhase::ToolEffect: {
        // A sound plays each frame the count of removing blocks changes; with none left the wait
        // starts, and 2 frames later StepDone goes back through settleField.
        const int removing = level ? level->getRemovingCount() : 0;
        if (removing != removedNow) {
            playSound("SOUND_GAME8", 255);
            removedNow = removing;
        }
        if (removing <= 0 && subStep == 0) {
            // Restarting here makes the wait count from the last removal, not from the phase
            // start.
            timers.phase.restart(timeGetTime());
            subStep = 1;
        } else if (phaseFrames() > 2 && subStep == 1) {
            sendEvent(PlayEvent::StepDone);
        }
        break;
    }

    case PlayPhase::TreasureFound:
        // The dialog opens once the treasure sprite's moves have ended, or at once without one;
        // StepDone waits 50 frames from the phase start, not from the dialog.
        if ((!treasureSprite || treasureSprite->getModifiers().empty()) && subStep == 0) {
            subStep = 1;
            openDialog(PlayDialog::TreasureClaimed);
            showHeaderText("STRING_TREASURE_FOUND_HEADER");
            if (headerSprite)
                addSpriteAtLayer(headerSprite.get(), "LAYER_FLOATERS");
        } else if (phaseFrames() > 50 && subStep == 1) {
            sendEvent(PlayEvent::StepDone);
        }
        break;

    case PlayPhase::TreasureToDialog: updateTreasureToDialog(); break;

    case PlayPhase::Menu:
        // The menu sound plays once, a frame after the menu appears.
        if (subStep == 0 && phaseFrames() > 1) {
            playSound("SOUND_INGAME_MENU", 255);
            subStep = 1;
        }
        break;

    case PlayPhase::GameOver: updateGameOver(); break;

    default: break;
    }
}

void PlayScene::updateTreasureToDialog()
{
    // Slides the treasure to its image spot on the dialog and the header to just above it; when
    // both moves end the dialog is shown and both sprites are dropped.
    if (subStep == 0) {
        subStep = 1;
        if (openDialogSprite && treasureSprite) {
            const Point& offset = getResourcePoint("POINT_TREASURE_DIALOG_TREASURE_IMAGE_OFFSET");
            slideTo(treasureSprite.get(), openDialogSprite->getAbsoluteX() + offset.x,
                    openDialogSprite->getAbsoluteY() + offset.y, getResourceFloat("FLOAT_TREASURE_FLOAT_SPEED"), false);
        }
        if (headerSprite) {
            dropModifiers(headerSprite.get());
            // The header's bottom meets the dialog's top, e.g. dialog y 200 and header height 40
            // give 160; with no dialog it goes to -height.
            const int y = (openDialogSprite ? openDialogSprite->getY() : 0) - headerSprite->getHeight();
            slideTo(headerSprite.get(), 0, y, 0.05f, true);
        }
    } else if (subStep == 1) {
        const bool headerDone = !headerSprite || headerSprite->getModifiers().empty();
        const bool treasureDone = !treasureSprite || treasureSprite->getModifiers().empty();
        if (headerDone && treasureDone) {
            subStep = 2;
            showOpenDialog();
            if (canvas) {
                if (headerSprite)
                    canvas->removeSprite(headerSprite.get());
                if (treasureSprite)
                    canvas->removeSprite(treasureSprite.get());
            }
            headerSprite.reset();
            treasureSprite.reset();
        }
    }
    // From frame 31 on, Jack is set to pose 1 every frame.
    if (phaseFrames() > 30 && jack)
        jack->setPose(1);
}

void PlayScene::updateGameOver()
{
    // First frame: the play timers stop, the game-over dialog is built and the header slides to
    // the dialog's header label, or keeps its own y when the sprite is not a Dialog.
    if (subStep == 0) {
        subStep = 1;
        timers.level.setPaused(true);
        timers.hourglass.stop();
        timers.treasure.stop();
        timers.gameover.setPaused(true);
        openDialog(PlayDialog::GameOver);
        if (headerSprite) {
            dropModifiers(headerSprite.get());
            auto* dialog = dynamic_cast<Dialog*>(openDialogSprite.get());
            const int y = dialog ? FieldServices::get().getStatsDialogHeaderY(dialog) : headerSprite->getY();
            slideTo(headerSprite.get(), 0, y, 0.05f, true);
        }
    } else if (subStep == 1) {
        // Without a header the dialog comes at once rather than never.
        if (!headerSprite || headerSprite->getModifiers().empty()) {
            subStep = 2;
            if (openDialogSprite) {
                showOpenDialog();
            } else {
                DebugLog::instance().log("Play field: no game-over dialog; leaving the game\n");
                // Without a dialog a DialogClosed event is sent, so the action table decides what
                // follows.
                sendEvent(PlayEvent::DialogClosed);
            }
            playSound("SOUND_GAME_OVER", 255);
            if (headerSprite && canvas)
                canvas->removeSprite(headerSprite.get());
            headerSprite.reset();
        }
    }
    // Checked again because the DialogClosed event above can move to another phase.
    if (phase == PlayPhase::GameOver)
        updateScoreUpload();
}

// Serves the treasure and game-over dialogs alike: the listener is set again and the sprite goes
// onto the canvas directly, not at a named layer.
void PlayScene::showOpenDialog()
{
    if (!openDialogSprite || !canvas)
        return;
    if (auto* dialog = dynamic_cast<Dialog*>(openDialogSprite.get()))
        dialog->setListener(this);
    // A hint still showing would stand across the dialog: it goes first.
    hideHint();
    canvas->addSprite(openDialogSprite.get());
}
