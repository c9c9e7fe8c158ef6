// The play field: the one object that runs a game. It is a sprite that the play screen adds to its canvas
// and that never draws itself; it owns the level, the miner and the cart, the score label, the menu and
// new-row buttons and every transient sprite of the game, and puts them between 22 named layer markers
// of the canvas. It hears the player's input, runs the phase machine once per frame, keeps the score,
// the statistics of the game, the hint counts and seven stopwatches.
//
// Its face is the public part below: the life cycle the play screen drives (made by a mode, shown,
// started, ticked, saved when left), the player's input, and what the screen, the tools and the tests
// may ask of it. Everything else is the field's workings: protected where the mode fields
// (ClassicPlayScene, game/endless/EndlessPlayScene) build on it, private where only this base uses it.
// Tests reach the workings through PlaySceneProbe (tests/support/PlaySceneProbe.h), the one friend; a
// test's own subclass of a field sees the protected state as a mode does.
//
// The phase machine: everything that happens to the field is one of twelve numbered events; the table
// [phase][event] names an action; the action does its work and usually moves the field to another
// phase. Each frame the work of the current phase waits for its timers and animations and then sends the
// event that ends the phase. The mode fields fill their own table entries, run their own actions and
// phase work, and hand everything else to this base.
//
// The field is abstract: the modes supply the saved-state writer and the clear bonus, and override the
// other hooks where they differ. Front-end services (menus, dialogs, music, highscores, configuration)
// are reached through FieldServices.
//
// Where the parts live (game/field/):
//   PlayScene.cpp          construction of a new or restored game, the layers, buttons and score label,
//                          the score count-up of every frame, the gold icons' flight and the level-up
//   PhaseMachine.cpp       the phase switch, the action table, the base actions and the phase work the
//                          base runs itself
//   PlaySceneInput.cpp     mouse, keys, the field's buttons and the answers of its dialogs
//   PlaySceneClick.cpp     the cell under the mouse, the score preview, a group's points and removal
//   PlaySceneTools.cpp     tools, treasures and the hourglass
//   PlaySceneHints.cpp     which hint applies, its panel and its two stocks
//   PlaySceneRules.cpp     the time-driven rules of play, the game-over countdown, the rock fall and the
//                          floaters and header texts
//   PlaySceneStart.cpp     the steps every mode's level start takes
//   PlaySceneDialogs.cpp   the dialogs the field builds itself
//   PlaySceneSave.cpp      the saved game and the progress written as the game goes
//   ScoreHandOver.cpp      the score hand-over's exchange with the shell
#pragma once

#include "game/field/FieldTimers.h"
#include "game/field/GameSettings.h"
#include "game/level/Level.h"
#include "game/stats/GameStats.h"
#include "game/stats/GameTimer.h"
#include "game/stats/Hints.h"
#include "platform/app/InputListener.h"
#include "runtime/Ref.h"
#include "runtime/scramble/ScrambledInt.h"
#include "toolkit/dialog/DialogListener.h"
#include "toolkit/sprite/Sprite.h"
#include "toolkit/widget/ButtonListener.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BitmapFont;
class Block;
struct GameMode;
class ButtonBlit;
class Dialog;
class HintSprite;
class Jack;
class MineCart;
class PixelFontLabel;
class Surface;
class TiXmlDocument;
class TiXmlElement;

// The phases of a game; the action table is indexed by these numbers (14 and 19 are never entered).
enum class PlayPhase : int {
    Created = 0,
    Shown = 1,
    Starting = 2,
    Intro = 3,
    Playing = 4,
    FieldCleared = 5,
    ToolEffect = 6,
    TreasureFound = 7,
    TreasureToDialog = 8,
    LevelUp = 9,
    LineBonus = 10,
    LevelSummary = 11,
    CartLeaves = 12,
    Menu = 13,
    RockFall = 15,
    GameOver = 16,
    EndlessEnd = 17,
    Leave = 18,
};
constexpr int kPlayPhaseCount = 20;

// What happens to the field (9 is never sent).
enum class PlayEvent : int {
    StepDone = 0,
    Click = 1,
    GroupRemoved = 2,
    ToolUsed = 3,
    TreasureTaken = 4,
    GoldComplete = 5,
    GameLost = 6,
    SpeedUp = 7,
    Pause = 8,
    MenuLeave = 10,
    DialogClosed = 11,
};
constexpr int kPlayEventCount = 12;

// The actions of the table; the modes run 1, 2, 3, 14 to 17 and 22, the base the others.
enum class PlayAction : int {
    None = 0,
    Begin = 1,
    StartGame = 2,
    SpeedUp = 3,
    RequestMenu = 4,
    ResumeFromMenu = 7,
    BackToPlay = 8,
    SettleField = 9,
    ClickBlock = 10,
    ToolStarted = 11,
    TreasureStarted = 12,
    TreasureDialog = 13,
    GoldDone = 14,
    LineBonus = 15,
    LevelSummary = 16,
    CartLeaves = 17,
    GameLost = 18,
    EnterHighscore = 19,
    OpenMenu = 20,
    EndlessEnd = 22,
    Leave = 23,
};

// One entry of the action table: in that phase, that event runs that action.
struct PlayActionEntry {
    PlayPhase phase;
    PlayEvent event;
    PlayAction action;
};

// The dialogs the field builds through openDialog.
enum class PlayDialog : int {
    TreasureClaimed = 2,
    LevelStats = 3,
    GameOver = 4,
    UpdateScores = 6,
    SinglePlayer = 7,
    Waiting = 8,
    UpdateSuccess = 9,
    UpdateFail = 10,
};

// What the saved game records about the game's end (written with the game).
namespace SaveState {
enum : int { None = 0, Lost = 1, Playing = 2, LevelDone = 3, Ended = 4, Saved = 5 };
} // namespace SaveState

class PlayScene : public Sprite,
                  public InputListener,
                  public ButtonListener,
                  public DialogListener,
                  public BlockRemover {
public:
    // -- life cycle --
    static const ClassRecord classRecord;

    ~PlayScene() override;

    unsigned instanceSize() override { return sizeof(PlayScene); }
    const ClassRecord* getClass() const override { return &classRecord; }
    // "show": the layer markers, the score label and the buttons go onto the canvas.
    void onAddedToCanvas() override;
    // "hide": the input listener and everything show added leave again.
    void onRemovedFromCanvas() override;
    // One frame: the phase's work, the score count-up and a step of a pending score hand-over.
    void tick() override;
    // Sends StepDone.
    virtual void start();
    // Writes the game when the field is left: a game in progress, a finished level or an ended game
    // replaces the saved game whole (the old one stays when the write fails); a game not started or lost
    // deletes it; a game already saved is left as it is. The state becomes Saved in every case.
    void saveGame();

    // -- input --
    // Looks up the action of (phase, event) and runs it; the modes run their own actions first. The
    // input below and the play screen (a pause) send the field's events through here.
    virtual void sendEvent(PlayEvent event);
    void onKeyTyped(int character) override;
    void onLeftPressed(int x, int y, int buttons, int doubleClick) override;
    void onRightPressed(int x, int y, int buttons, int doubleClick) override;
    // A typed character, from either input path: the pause key, space for a speed-up, Escape.
    virtual void onChar(int character);
    // InputListener (attached while the field is shown).
    void keyTyped(char character) override;
    void mousePressed(int x, int y, int buttons, int doubleClick) override;
    void rightPressed(int x, int y, int buttons, int doubleClick) override;
    // ButtonListener: the menu and new-row buttons.
    bool onClick(ButtonBlit* button) override;
    bool onEnter(ButtonBlit* button) override;
    bool onLeave(ButtonBlit* button) override;
    // DialogListener: every in-game dialog.
    void onDialogClosed(Dialog* dialog) override;
    // BlockRemover: the level hands over every block it takes out of the grid.
    void removeBlockSprite(Block* block, int delay) override;

    // -- what the screen, the tools and the tests ask --
    Level* getLevel() const { return level.get(); }
    GameSettings* getSettings() const { return settings; }
    const GameMode& getMode() const { return mode; }
    PlayPhase getPhase() const { return phase; }
    int getSubStep() const { return subStep; }
    int getScore() const { return score.get(); }
    int getShownScore() const { return shownScore.get(); }
    bool isMenuRequested() const { return menuRequested; }
    bool isClearBonusAllowed() const { return clearBonusAllowed; }
    int getSaveState() const { return saveState; }
    int getHintCount(Hint id) const { return id >= 0 && id < kHintKinds ? hintCounts[id] : 0; }
    Sprite* getOpenDialog() const { return openDialogSprite.get(); }
    Jack* getJack() const { return jack.get(); }
    MineCart* getMineCart() const { return mineCart.get(); }
    ButtonBlit* getMenuButton() const { return menuButton.get(); }
    ButtonBlit* getNewRowButton() const { return newRowButton.get(); }
    PixelFontLabel* getScoreLabel() const { return scoreLabel.get(); }
    HintSprite* getHint() const { return hint.get(); }
    const LevelStats& getGameStats() const { return gameStats; }
    const GameStats& getLevelStats() const { return levelStats; }
    float getScoreMultiplier() const { return scoreMultiplier; }
    // The saved game of the current player and mode: its path.
    std::string getSaveGamePath() const;

protected:
    // A field of `mode` (its row of game/mode/GameMode.h, which the mode's field hands in), for the
    // settings, which outlive it. The row's word names the field, its layout entries, its saved game and
    // its score table; the settings' own word is the play screen's, which found the row by it.
    PlayScene(const GameMode& mode, GameSettings* settings);

    // -- mode hooks, in slot order --
    // The per-frame work of the current phase.
    virtual void updatePhase();
    // Writes the mode's own part of a saved game on the "SaveGame" element.
    virtual void saveModeState(TiXmlElement* element) = 0;
    // The time-driven rules of the playing phase.
    virtual void updateGame();
    // Points of the current selection for the block under the mouse (before the multiplier).
    virtual int computeGroupScore();
    // Product of the multipliers above 1 of the selected colour blocks.
    virtual int computeGroupMultiplier();
    virtual int clearBonusPoints() = 0;
    virtual int clearBonusFactor() = 0;
    // Builds the dialog of the kind and holds it as the open dialog; shows nothing.
    virtual void openDialog(PlayDialog kind);
    // Builds the hint for a request (kAnyHint: whichever applies first) and lists the blocks it points at;
    // null when no hint applies.
    virtual Ref<HintSprite> showHint(std::vector<Block*>& blocks, Hint id);
    virtual void putBlocksOnCanvas(bool hide);

    // -- the phase machine (PhaseMachine.cpp) --
    // Stores the phase, restarts the phase timer, resets the sub-step and the removal count, enables
    // the buttons for the phase and turns a hand cursor back into the arrow.
    void setPhase(PlayPhase newPhase);
    PlayAction getAction(PlayPhase phase, PlayEvent event) const;
    void setAction(PlayPhase phase, PlayEvent event, PlayAction action);
    void setActions(const std::vector<PlayActionEntry>& entries);
    // The entries of the action table that both modes have; each mode sets its own after them.
    void setSharedActions();
    // The phase timer's reading in nominal frames.
    int phaseFrames() const;
    // Puts the open dialog on top of the canvas with the field as its listener.
    void showOpenDialog();
    // Ends every animation of the sprite where it stands.
    static void dropModifiers(Sprite* sprite);

    // -- layers --
    // Puts the sprite into the canvas just below the layer's marker (on top of that layer).
    void addSpriteAtLayer(Sprite* sprite, const char* layer);
    Sprite* getLayerMarker(const char* layer) const;

    // -- what the modes share of the click, the hints and the rules --
    void hideScorePreview();
    void createStar(const std::string& image, int x, int y, std::uint32_t colour, int delay);
    void createStar(const std::string& image, int x, int y, std::uint32_t colour);
    void clearSelection();
    void hideHint();
    // Spends one of the hint from both stocks, the player's and this game's; a stock at 0 stays there.
    void spendHint(Hint id);
    // The running hourglass's frame for the modes, while no speed-up overrides it: the picture shows
    // the elapsed share of "INT_HOURGLASS_TOOL_DURATION" and blinks faster and faster from
    // "INT_HOURGLASS_BLINK_START_TIME" on; when the time is up the timer stops and the picture goes.
    // True while the hourglass holds the field (no new blocks, no scrolling this frame).
    bool updateHourglass();
    void updateGameOverTimer(bool topReached);
    void showTopRowWarnings();
    // The rock fall that ends a game, as each mode times it: the header over the named layer after two
    // frames, every block falling out of the field after five (each column by its own extra drop and
    // delay; the waiting row too where it shows), where the mode has one the cart's own fall after
    // `cartFallFrame` frames, and the step done once the fall has run its frames and nothing is left
    // falling.
    struct RockFall {
        const char* headerLayer;
        int extraDrop;
        bool waitingRowFalls;
        int lastFrame;
        int cartFallFrame; // below 0: the cart stays where it is
        // The highest the cart may jump: a cart on a rope goes no higher than the rope lets it, or
        // the rope's end would show below it.
        int cartHighest = std::numeric_limits<int>::min();
    };
    void updateRockFall(const RockFall& fall);
    void createFloater(const std::string& text, int x, int y, std::uint32_t colour);
    // Makes the sliding header text and holds it as the header sprite (replacing one held before); the
    // caller puts it on the canvas.
    void showHeaderText(const std::string& stringId);
    // A mode's field cannot be played without its level, of the mode's kind (`levelOfKind`; `kind` as
    // the message says it, "a classic"), nor left without its menu button: a GameTextException names
    // what the layout lacks, the message starting with "<field> field: ".
    void requirePlayable(const char* field, const char* kind, bool levelOfKind) const;
    // An integer of the property store; without a store, the store's "ID not found" error.
    static int propertyInt(const char* id);

    // -- the steps every mode's start of a level takes (PlaySceneStart.cpp, PlaySceneSave.cpp) --
    // The game's first level plays the start sound and times the music; the pointer becomes the arrow.
    void beginLevelStart(std::uint32_t now);
    // A new level's stopwatches: the treasure, the hourglass and the countdown stopped, the level timer
    // (and with `withBlockTimer` the block timer) running from now, and no block removed yet.
    void startLevelTimers(std::uint32_t now, bool withBlockTimer);
    // A continued game's stopwatches as the saved game has them (the block timer only with
    // `withBlockTimer`; one the saved game lacks keeps its state), all running on, the countdown afresh;
    // a treasure still falling is the lowest one on the field, and a running hourglass shows again.
    void resumeSavedTimers(bool withBlockTimer);
    // Hints timed from now, the blocks shown fading in at the speed, no row shaking, and the saved game
    // used up.
    void finishLevelStart(std::uint32_t now, float fadeSpeed);

    // -- the gold step and the level's end --
    // The gold block's picture on its way into the cart: it leaves the block, is held among the pending
    // sprites, goes just below the cart's gold on the canvas, shows whole over the whole screen, plays
    // its frames and waits `delay` frames; the caller gives it its path.
    Sprite* takeGoldIcon(Block* block, Sprite* cartGold, double delay);
    // The end of both fields' gold step: the gold group under the mouse leaves the field and the
    // level-up phase begins.
    void startLevelUp();
    // The gold icons on their way that have landed: each shows "+<points>" where it landed, fills the
    // cart by one stage and rocks it (while `cartMayRock` allows) and is let go; the others fly on.
    // Returns how many landed.
    int landGoldIcons(int points, const std::function<bool()>& cartMayRock);
    // A statistics dialog of the mode: the header and the lines (text identifiers, shown values), given
    // the name when there is one, held as the open dialog with the field as its listener.
    void openStatsDialog(const char* header, const std::vector<std::string>& texts,
                         const std::vector<std::string>& values, const std::string& name);
    // Has the player's statistics and the configuration written now, as the game makes progress: when
    // a game ends (lost, a level finished, the field left) and when a treasure is taken. A crash later
    // keeps what was won.
    void saveProgress();

    // The state the modes work with; what only this base uses is private, at the end. The counted
    // members, here and there, are let go by reset(), which empties the slot before the release, so a
    // release that reaches back into the field finds it empty; the destructor lets them go in its own
    // order.
    // The saved game's element while the field takes it up (in the document the base keeps).
    TiXmlElement* savedGame = nullptr;
    int saveState = SaveState::None;
    PlayPhase phase = PlayPhase::Created;
    Ref<Level> level;
    FieldTimers timers;
    int subStep = 0;
    Ref<PixelFontLabel> scoreLabel;
    ScrambledInt shownScore;
    ScrambledInt score;
    Ref<Sprite> openDialogSprite;
    Ref<Sprite> headerSprite;
    // The score preview on show, which the endless field moves along with its scrolling.
    Ref<Sprite> previewFloater;
    LevelStats gameStats;
    GameStats levelStats;
    Ref<Jack> jack;
    Ref<MineCart> mineCart;
    int earthquakeChannel = -1;
    int effectChannel = -1;
    Ref<ButtonBlit> menuButton;
    Ref<Sprite> droppedTreasure;
    Ref<Sprite> hourglassSprite;
    GameSettings* settings = nullptr;
    std::vector<Ref<Sprite>> pendingSprites;
    bool speedUpActive = false;
    bool speedUpUsed = false;
    // A statistics dialog of the mode that the score hand-over may replace.
    Ref<Sprite> statsDialog;

private:
    // The tests' way into the workings (tests/support/PlaySceneProbe.h).
    friend class PlaySceneProbe;

    static constexpr int kLayerCount = 22;
    static constexpr int kStarTypes = 13;
    static constexpr int kStarColours = 5;
    // Room of the list that showHint fills; blinking stops there.
    static constexpr int kHintBlockRoom = 50;

    // The layer names from the bottom up.
    static const char* const kLayerNames[kLayerCount];
    // Counts calls of updateGame since the program started (the gold shine's rhythm). It outlives every
    // field on purpose: each shine chance draws from the game's random source, so a new field goes on
    // with the count rather than starting it again, or a seeded run would deal other blocks.
    static int shineFrameCounter;
    // The fonts of the floaters and of the bonus texts, loaded by every new field.
    static BitmapFont* floaterFont;
    static BitmapFont* bigFont;

    // -- construction (PlayScene.cpp) --
    // Takes the running game from the saved-game document (score, statistics, hint counts); false
    // (after telling the player) when there is no usable saved game, which then starts a new game.
    bool restoreSavedGame();
    void readStarColours();
    std::uint32_t getStarColour(int type, int colour) const;
    void createLayerMarkers();
    void createButtonsAndLabel();

    // -- the base's actions and phase work (PhaseMachine.cpp) --
    // Runs one base action; unknown numbers do nothing.
    void runAction(PlayAction action);
    void resumeFromMenu();
    void settleField();
    void gameLost();
    void enterHighscore();
    void openMenu();
    void leave();
    // The phase work of the treasure's way to its dialog and of the game's end.
    void updateTreasureToDialog();
    void updateGameOver();

    // -- the group click and scoring (PlaySceneClick.cpp) --
    void updateMouseCell();
    // Once the mouse is over another cell than the selection was last made for: selects the group of
    // the block there, `block` (the level's block at the mouse's cell), with the score preview when it
    // is large enough to clear, else nothing selected.
    void selectGroupOnNewCell(Block* block);
    void clickBlock(bool refreshMouse);
    void showScorePreview();
    void showScoreFloater(int points, int multiplier);

    // -- tools, treasures and the hourglass (PlaySceneTools.cpp) --
    // What a used tool or a taken treasure does to the field; the icon is the one the click took from
    // the block, or null.
    void useTool(Block* block, Sprite* icon);
    void takeTreasure(Block* block, Sprite* icon);
    bool dropTreasure();
    void updateTreasure();
    void startHourglassEffect(Sprite* icon);

    // -- hints (PlaySceneHints.cpp) --
    void requestHint(Hint id);
    void blinkSprite(Sprite* sprite);
    // Hints are on and both stocks of the hint last.
    bool isHintInStock(Hint id) const;

    // -- the rules' effects (PlaySceneRules.cpp) --
    // How many rows shake after `elapsedMs` of the game-over countdown: the share of the countdown gone,
    // of the field's rows (all of them once a countdown without time is over).
    int shakingRowsFor(int elapsedMs) const;
    void dropBlockOut(Block* block, int extra, int delay);
    // The cart rocks where it hangs, then jumps up (no higher than `highest`) and falls out of the
    // bottom of the screen, its miner with it.
    void dropCartOut(int highest);

    // -- the in-game dialogs' answers (PlaySceneInput.cpp) --
    // Lets the answered dialog go: the open dialog loses its listener and the field's reference, and the
    // answered dialog leaves the canvas.
    void closeAnsweredDialog(Dialog* dialog);
    // Builds the dialog of the kind and puts it on the canvas with the field as its listener.
    void showDialogOfKind(PlayDialog kind);
    // The question that follows a shown score: the single-player result for a guest, else whether to
    // hand the score over.
    void showScoreQuestion();

    // -- the saved game (PlaySceneSave.cpp) --
    // Fills the "SaveGame" element from the field as it stands.
    void writeSavedGame(TiXmlElement& saveGame);
    // When the saved game was in progress, takes back the level's cells and the stopwatches (the
    // block-creation one only when asked); false when there is nothing to take.
    bool restoreGameInProgress(bool withBlockTimer);

    // -- the score hand-over (ScoreHandOver.cpp) --
    // One step of the score hand-over to the shell.
    void updateScoreUpload();

    // -- the base's own state --
    // The field's row of the modes' table (getMode() hands it out).
    const GameMode& mode;
    // The document savedGame points into, kept while the field takes up the saved game.
    std::unique_ptr<TiXmlDocument> savedDocument;
    // A settling that empties the field earns the clear bonus; not the first one after a restore.
    bool clearBonusAllowed = true;
    PlayAction actionTable[kPlayPhaseCount][kPlayEventCount] = {};
    // This game's hint stock (the player's is the statistics').
    int hintCounts[kHintKinds] = {};

    // The mouse over the field, the selection made for it and the score preview shown for that group.
    struct ClickState {
        // The cell under the mouse; -1 when the mouse is off the field or the field is not playing.
        int cellX = -1;
        int cellY = -1;
        // The cell the selection was last made for: a move to another cell selects again.
        int lastCellX = -2;
        int lastCellY = -2;
        // A group was clicked in this game, so the hint that asks for a first click is no longer given.
        bool hasClicked = false;
        // The score preview last shown: its points, the block under the mouse then and its place.
        int previewPoints = 0;
        Block* previewBlock = nullptr;
        int previewX = 0;
        int previewY = 0;
    };
    ClickState click;

    bool menuRequested = false;
    // The blocks the last click removed; in a tool's phase, the level's removing count as last heard
    // (each change plays a sound).
    int removedNow = 0;
    Ref<Sprite> layers[kLayerCount];
    std::uint32_t starColours[kStarTypes][kStarColours] = {};
    // When the in-game music starts (the millisecond clock); -1 until the game's first level times it,
    // -2 once it plays.
    int musicStartTime = -1;
    Ref<ButtonBlit> newRowButton;
    // "INT_TREASURE_BLINK_START_TIME", read at the first treasure's countdown (0 until then).
    int treasureBlinkStart = 0;
    bool treasureBlinkStartRead = false;
    // The taken treasure's picture on its way to the treasure dialog.
    Ref<Sprite> treasureSprite;
    float scoreMultiplier = 1.0f;
    Ref<HintSprite> hint;
    // Taking a treasure paused the level and game-over timers; the next settling resumes them.
    bool treasurePausedTimers = false;
};
