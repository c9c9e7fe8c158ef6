// The tests' one way into the play field's workings. PlayScene names this class its friend, so a test
// that holds a field (its own test mode, a mode's field, or the field of a running game) can drive the
// phase machine, set the score or a stopwatch, or call one step of the rules directly, without the field
// making any of that part of its face. Each member hands over one part of the field as it is.
#pragma once

#include "game/effects/HintSprite.h"
#include "game/field/FieldTimers.h"
#include "game/field/PlayScene.h"
#include "game/stats/GameStats.h"
#include "game/stats/Hints.h"

#include <string>
#include <vector>

class PlaySceneProbe {
public:
    explicit PlaySceneProbe(PlayScene& field) : field(field) {}

    // The phase machine and the mode hooks.
    void setPhase(PlayPhase phase) const { field.setPhase(phase); }
    PlayAction getAction(PlayPhase phase, PlayEvent event) const { return field.getAction(phase, event); }
    void runAction(PlayAction action) const { field.runAction(action); }
    void updatePhase() const { field.updatePhase(); }
    void updateGame() const { field.updateGame(); }
    int phaseFrames() const { return field.phaseFrames(); }
    void openDialog(PlayDialog kind) const { field.openDialog(kind); }
    void showDialogOfKind(PlayDialog kind) const { field.showDialogOfKind(kind); }
    void saveModeState(TiXmlElement* element) const { field.saveModeState(element); }

    // The state of the game.
    void setScore(int value) const { field.score.set(value); }
    void setShownScore(int value) const { field.shownScore.set(value); }
    void setSaveState(int state) const { field.saveState = state; }
    // The music's start time: when it is due on the millisecond clock, -1 untimed, -2 playing.
    int& musicStartTime() const { return field.musicStartTime; }
    LevelStats& getGameStats() const { return field.gameStats; }
    GameStats& getLevelStats() const { return field.levelStats; }
    FieldTimers& timers() const { return field.timers; }
    GameTimer& getHourglassTimer() const { return field.timers.hourglass; }
    GameTimer& getBlockTimer() const { return field.timers.block; }
    GameTimer& getLevelTimer() const { return field.timers.level; }
    GameTimer& getPhaseTimer() const { return field.timers.phase; }
    GameTimer& getTreasureTimer() const { return field.timers.treasure; }

    // The layers.
    static const char* const (&layerNames())[PlayScene::kLayerCount] { return PlayScene::kLayerNames; }
    void addSpriteAtLayer(Sprite* sprite, const char* layer) const { field.addSpriteAtLayer(sprite, layer); }
    Sprite* getLayerMarker(const char* layer) const { return field.getLayerMarker(layer); }

    // The click, the tools and the treasures.
    void updateMouseCell() const { field.updateMouseCell(); }
    // Puts the mouse over a cell as updateMouseCell would find it.
    void setMouseCell(int x, int y) const
    {
        field.click.cellX = x;
        field.click.cellY = y;
    }
    // Whether a group was clicked in this game (the first-click hint is then no longer given).
    void setClicked(bool clicked) const { field.click.hasClicked = clicked; }
    void showScorePreview() const { field.showScorePreview(); }
    void hideScorePreview() const { field.hideScorePreview(); }
    bool dropTreasure() const { return field.dropTreasure(); }
    void updateTreasure() const { field.updateTreasure(); }
    void startHourglassEffect(Sprite* icon) const { field.startHourglassEffect(icon); }
    // The taken treasure's picture on its way to the dialog.
    Sprite* getTreasureSprite() const { return field.treasureSprite.get(); }

    // The hints. This game's stock, by hint number (the player's is the statistics').
    int (&hintCounts() const)[kHintKinds] { return field.hintCounts; }
    Ref<HintSprite> showHint(std::vector<Block*>& blocks, Hint id) const { return field.showHint(blocks, id); }
    void requestHint(Hint id) const { field.requestHint(id); }
    void spendHint(Hint id) const { field.spendHint(id); }
    bool isHintInStock(Hint id) const { return field.isHintInStock(id); }

    // The rules' effects.
    int shakingRowsFor(int elapsedMs) const { return field.shakingRowsFor(elapsedMs); }
    void showTopRowWarnings() const { field.showTopRowWarnings(); }
    void putBlocksOnCanvas(bool hide) const { field.putBlocksOnCanvas(hide); }
    void dropBlockOut(Block* block, int extra, int delay) const { field.dropBlockOut(block, extra, delay); }
    void createFloater(const std::string& text, int x, int y, std::uint32_t colour) const
    {
        field.createFloater(text, x, y, colour);
    }
    void showHeaderText(const std::string& stringId) const { field.showHeaderText(stringId); }
    static int& shineFrameCounter() { return PlayScene::shineFrameCounter; }
    static BitmapFont*& bigFont() { return PlayScene::bigFont; }

    // The saved game and the score hand-over.
    void saveProgress() const { field.saveProgress(); }
    void writeSavedGame(TiXmlElement& saveGame) const { field.writeSavedGame(saveGame); }
    bool restoreGameInProgress(bool withBlockTimer) const { return field.restoreGameInProgress(withBlockTimer); }
    void updateScoreUpload() const { field.updateScoreUpload(); }

private:
    PlayScene& field;
};
