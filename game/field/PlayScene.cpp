// The play field's life outside the phase machine: construction of a new or restored game, the layers
// and widgets it puts on the canvas, the score count-up of every frame, and the gold icons' flight into
// the cart that both modes' gold steps share (the player's input is PlaySceneInput.cpp's).
#include "game/field/PlayScene.h"

#include "game/actors/Jack.h"
#include "game/actors/MineCart.h"
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/effects/HintSprite.h"
#include "game/field/FieldServices.h"
#include "game/field/GroupScore.h"
#include "game/field/ScoreHandOver.h"
#include "game/level/Level.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/catalogue/ResourceManager.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "runtime/strings/StringUtils.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/modifier/ModifierLocationWave.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

const ClassRecord PlayScene::classRecord("PlayScene", &Sprite::classRecord);

// Counts on from wherever the last field left it, since only this definition ever sets it to 0.
int PlayScene::shineFrameCounter = 0;
// Null until the first field's constructor loads both fonts; every later field loads them again
// and overwrites them.
BitmapFont* PlayScene::floaterFont = nullptr;
BitmapFont* PlayScene::bigFont = nullptr;

// The index here is the index into layers. onAddedToCanvas appends the markers in this order, so
// each name's marker sits above every earlier one.
const char* const PlayScene::kLayerNames[kLayerCount] = {
    "LAYER_BACKGROUND",
    "LAYER_BLOCKS",
    "LAYER_SPECIALBLOCKS",
    "LAYER_STARS",
    "LAYER_GOLD",
    "LAYER_SHINES",
    "LAYER_LARGE_BLOCKICONS",
    "LAYER_TREASURES",
    "LAYER_SMALL_BLOCKICONS",
    "LAYER_WARNINGS",
    "LAYER_MINEBOTTOM",
    "LAYER_SCORELABEL",
    "LAYER_HINTDIALOG",
    "LAYER_MENU",
    "LAYER_PIPE",
    "LAYER_JACK",
    "LAYER_MINECART",
    "LAYER_MENU_BUTTON",
    "LAYER_FLYING_GOLD",
    "LAYER_SPARKLES",
    "LAYER_FLOATERS",
    "LAYER_TOP",
};

// savedGame is only read after restoreSavedGame has run. The level number therefore comes from the
// saved game, while the level itself and the buttons are built after the choice between a new and
// a restored game.
PlayScene::PlayScene(const GameMode& fieldMode, GameSettings* gameSettings) : settings(gameSettings), mode(fieldMode)
{
    // The settings of a field made without any.
    static GameSettings fallbackSettings;
    if (!settings)
        settings = &fallbackSettings;

    const std::string word = mode.word;
    const std::string& difficulty = settings->difficulty;

    bool restored = false;
    if (settings->continueSaved)
        restored = restoreSavedGame();
    if (!restored) {
        // A new game (also when the saved game could not be taken up).
        shownScore.set(0);
        score.set(0);
        // Only the first min(list size, kHintKinds) entries are copied. Kinds beyond a short list
        // keep their zero from hintCounts' initializer, and extra list entries are ignored.
        const LayoutIntegerList& counts = getResourceVector("LIST_HINT_COUNTS_PER_GAME");
        const int n = std::min(static_cast<int>(counts.size()), kHintKinds);
        for (int i = 0; i < n; ++i)
            hintCounts[i] = counts[static_cast<std::size_t>(i)];
        timers.hourglass.stop();
        timers.treasure.stop();
    }

    setName(word);
    setBoundsFrom(getResourceRect("RECT_" + word + "_GAME_SIZE_AND_POSITION"));
    scoreMultiplier = getResourceFloat("FLOAT_SCORE_MULTIPLIER_" + difficulty);
    Block::setBlockSet(settings->blockset);

    Properties& config = FieldServices::get().getConfig();
    config.setInt("game_x", getX());
    config.setInt("game_y", getY());
    config.setInt("game_width", getWidth());
    config.setInt("game_height", getHeight());

    // Without a level the field is still built; the modes' requirePlayable throws later. The level
    // number is the saved "levelnr" when savedGame is set and has it, else 1. Anything below 1
    // becomes 1, so "levelnr" 0 starts level 1.
    level = layoutSpriteAs<Level>(levelId(difficulty, word));
    if (level) {
        level->setPosition(getX(), getY());
        level->setPlayField(this);
        int levelNumber = 1;
        if (savedGame && savedGame->QueryIntAttribute("levelnr", &levelNumber) != TIXML_SUCCESS)
            levelNumber = 1;
        level->setLevelNumber(std::max(levelNumber, 1));
    }

    for (auto& row : actionTable)
        for (PlayAction& action : row)
            action = PlayAction::None;
    // Pause asks for the menu in all 20 phases, the never-entered numbers included; only Menu's
    // entry is cleared again below.
    for (int phaseIndex = 0; phaseIndex < kPlayPhaseCount; ++phaseIndex)
        setAction(static_cast<PlayPhase>(phaseIndex), PlayEvent::Pause, PlayAction::RequestMenu);
    // While the menu is open a further request would only reopen it right after the player resumes.
    setAction(PlayPhase::Menu, PlayEvent::Pause, PlayAction::None);

    readStarColours();
    createLayerMarkers();
    floaterFont = ResourceManager::getFont("FONT_FLOATER");
    bigFont = ResourceManager::getFont("FONT_BIG");
    createButtonsAndLabel();

    // Runs setPhase for its side effects too: the phase timer restarts and the buttons are enabled
    // for Created.
    setPhase(PlayPhase::Created);
    movieState().y = 188;
}

PlayScene::~PlayScene()
{
    // The listener is cleared only while it is this field, so a dialog that already answers
    // someone else keeps its listener.
    if (openDialogSprite) {
        if (auto* dialog = dynamic_cast<Dialog*>(openDialogSprite.get()))
            if (dialog->getListener() == this)
                dialog->setListener(nullptr);
        // The waiting dialog goes with its field; an exchange still under way tells no one.
        ScoreHandOver& handOver = ScoreHandOver::instance();
        if (handOver.getWaitingDialog() == openDialogSprite.get())
            handOver.setWaitingDialog(nullptr);
    }
    if (menuButton)
        menuButton->setListener(nullptr);
    if (newRowButton)
        newRowButton->setListener(nullptr);
    unregisterInput();

    // Cleared before the document goes, since savedGame points into it.
    savedGame = nullptr;
    savedDocument.reset();
    openDialogSprite.reset();
    headerSprite.reset();
    statsDialog.reset();
    // The level gets the field through setPlayField(this); it loses it before the release, so a
    // level still held elsewhere keeps no pointer to a destroyed field.
    if (level)
        level->setPlayField(nullptr);
    level.reset();
    for (Ref<Sprite>& sprite : pendingSprites)
        sprite.reset();
    pendingSprites.clear();
    droppedTreasure.reset();
    treasureSprite.reset();
    hourglassSprite.reset();
    previewFloater.reset();
    for (Ref<Sprite>& marker : layers)
        marker.reset();
    hint.reset();
    scoreLabel.reset();
    menuButton.reset();
    newRowButton.reset();
    jack.reset();
    mineCart.reset();
}

// With no property store, or a store whose read throws GameException, the colours are whatever the
// table holds without a read. Only the exception is logged.
void PlayScene::readStarColours()
{
    StarColourTable table;
    PropertyManager* store = LayoutDocument::propertyStore();
    if (store) {
        try {
            table.read(*store);
        } catch (const GameException&) {
            DebugLog::instance().log("Play field: star colours missing from the properties; stars stay black\n");
        }
    }
    for (int type = 0; type < kStarTypes; ++type)
        for (int colour = 0; colour < kStarColours; ++colour)
            starColours[type][colour] = table.get(type, colour);
}

// An out-of-range type gives 0; an out-of-range colour falls back to the type's colour 0. For
// example, (2, 7) returns starColours[2][0], while (13, 1) returns 0.
std::uint32_t PlayScene::getStarColour(int type, int colour) const
{
    if (type < 0 || type >= kStarTypes)
        return 0;
    if (colour < 0 || colour >= kStarColours)
        colour = 0;
    return starColours[type][colour];
}

void PlayScene::createLayerMarkers()
{
    for (int i = 0; i < kLayerCount; ++i) {
        // Zero-sized sprites that only mark a place in the canvas's order; addSpriteAtLayer
        // inserts before them.
        layers[i] = makeRef<Sprite>(0, 0, 0, 0);
        layers[i]->setName(kLayerNames[i]);
    }
}

void PlayScene::createButtonsAndLabel()
{
    const std::string word = mode.word;
    menuButton = layoutSpriteAs<ButtonBlit>(mode.menuButton);
    if (menuButton)
        menuButton->setListener(this);

    scoreLabel = layoutSpriteAs<PixelFontLabel>("LABEL_SCORE_" + word);
    if (scoreLabel) {
        // Starts from shownScore, so a restored game shows its restored score at once rather than
        // counting up from 0.
        scoreLabel->setText(intToString(shownScore.get()));
        scoreLabel->setWidth(300);
        BitmapFont* font = scoreLabel->getFont();
        // The height is the font's line height plus 6, or just 6 when the label has no font.
        scoreLabel->setHeight((font ? font->getLineHeight() : 0) + 6);
        scoreLabel->invalidate();
    }

    if (mode.newRowButton) {
        newRowButton = layoutSpriteAs<ButtonBlit>("BUTTON_NEW_ROW");
        if (newRowButton)
            newRowButton->setListener(this);
    }
}

// A linear search comparing names as strings; an unknown name gives null.
Sprite* PlayScene::getLayerMarker(const char* layer) const
{
    for (int i = 0; i < kLayerCount; ++i)
        if (std::string(kLayerNames[i]) == layer)
            return layers[i].get();
    return nullptr;
}

void PlayScene::addSpriteAtLayer(Sprite* sprite, const char* layer)
{
    if (!sprite || !canvas)
        return;
    Sprite* marker = getLayerMarker(layer);
    // With no marker of that name, or one that is not on this canvas (before show, after hide),
    // the sprite is simply added with addSprite.
    if (marker && marker->getCanvas() == canvas)
        canvas->addSpriteBefore(sprite, marker);
    else
        canvas->addSprite(sprite);
}

void PlayScene::onAddedToCanvas()
{
    Sprite::onAddedToCanvas();
    // The markers must be on the canvas before the label and buttons, which are inserted before
    // them.
    if (!canvas)
        return;
    for (int i = 0; i < kLayerCount; ++i)
        canvas->addSprite(layers[i].get());
    if (scoreLabel)
        addSpriteAtLayer(scoreLabel.get(), "LAYER_SCORELABEL");
    if (menuButton)
        addSpriteAtLayer(menuButton.get(), "LAYER_MENU_BUTTON");
    // The new-row button sits with the pipe's layer, not the menu button's.
    if (newRowButton)
        addSpriteAtLayer(newRowButton.get(), "LAYER_PIPE");
}

void PlayScene::onRemovedFromCanvas()
{
    unregisterInput();
    if (auto* dialog = dynamic_cast<Dialog*>(openDialogSprite.get()))
        dialog->setListener(nullptr);
    // The base call comes last, so canvas is still set while everything show added is taken off.
    if (SpriteCanvas* owner = canvas) {
        for (const Ref<Sprite>& marker : layers)
            owner->removeSprite(marker.get());
        if (scoreLabel)
            owner->removeSprite(scoreLabel.get());
        if (menuButton)
            owner->removeSprite(menuButton.get());
        if (newRowButton)
            owner->removeSprite(newRowButton.get());
    }
    Sprite::onRemovedFromCanvas();
}

void PlayScene::tick()
{
    updatePhase();

    const int shown = shownScore.get();
    const int target = score.get();
    // Counts up only. A target below the shown score leaves the shown score where it is.
    if (shown < target) {
        const int gap = target - shown;
        // The step grows with the gap, then scales with the frames this tick covers (elapsed over
        // period). Gap 500 gives step 100, so a tick of 1.5 periods adds 150. Gap 15 gives step 1.
        // A zero period gives factor 0, so nothing moves that frame.
        int step = 1;
        if (gap > 2000)
            step = 1000;
        else if (gap > 200)
            step = 100;
        else if (gap > 20)
            step = 10;
        const FrameRate& rate = getFrameRate();
        const double factor =
            rate.getPeriod() > 0.0f ? static_cast<double>(rate.getElapsedSeconds()) / rate.getPeriod() : 0.0;
        // Never past the score: a long frame would otherwise show more than was earned.
        const int next = std::min(target, static_cast<int>(shown + step * factor));
        shownScore.set(next);
        if (scoreLabel)
            scoreLabel->setText(intToString(next));
    }

    ScoreHandOver& handOver = ScoreHandOver::instance();
    // The hand-over gets the shown score every frame, not only while an exchange is pending.
    handOver.setScore(shownScore.get());
    if (handOver.isPending())
        updateScoreUpload();
}

int PlayScene::phaseFrames() const
{
    return timers.phase.getElapsedScaled(getFrameRate().getRate());
}

void PlayScene::requirePlayable(const char* field, const char* kind, bool levelOfKind) const
{
    const std::string prefix = std::string(field) + " field: ";
    const std::string levelName = levelId(settings->difficulty, mode.word);
    // Checked in this order, so only the first thing the layout lacks is reported. For example,
    // ("Classic", "a classic", false) with a level present reports that the level "is not a
    // classic level".
    if (!level)
        throw GameTextException(0, (prefix + "the layout has no level \"%s\"\n").c_str(), levelName.c_str());
    if (!levelOfKind)
        throw GameTextException(0, (prefix + "the layout's level \"%s\" is not " + kind + " level\n").c_str(),
                                levelName.c_str());
    if (!menuButton)
        throw GameTextException(0, (prefix + "the layout has no menu button \"%s\"\n").c_str(), mode.menuButton);
}

int PlayScene::propertyInt(const char* id)
{
    Application* app = Application::instance();
    // Without an Application a null store is passed, and the lookup reports its own error.
    return propertyInteger(app ? app->getPropertyManager() : nullptr, id);
}

Sprite* PlayScene::takeGoldIcon(Block* block, Sprite* cartGold, double delay)
{
    // The block must carry an icon; gold is used unchecked.
    Sprite* gold = block->getIcon();
    // The pending list takes its reference before the block lets the icon go, so the icon lives on
    // for its flight.
    pendingSprites.emplace_back(gold);
    block->removeIcon();
    // The icon is moved only when both it and the cart's gold are on this canvas and the cart's
    // gold is found. Otherwise it keeps its place in the order.
    if (canvas && cartGold && gold->getCanvas() == canvas) {
        const int at = canvas->indexOf(cartGold);
        if (at >= 0)
            canvas->moveSprite(gold, at);
    }
    gold->setClipRect(0, 0, getResourceInt("INT_GAME_WIDTH"), getResourceInt("INT_GAME_HEIGHT"));
    if (auto* bitmap = dynamic_cast<BitmapSprite*>(gold))
        bitmap->setAlpha(255);
    // Both modifiers block, so the frame animation runs before the delay starts counting.
    ModifierFrame::start(gold, getResourceInt("INT_TOOL_ICON_REMOVE_MOVES_PER_FRAME"), 2, Modifier::OptionBlocking);
    ModifierDelay::start(gold, delay, Modifier::OptionBlocking);
    return gold;
}

int PlayScene::landGoldIcons(int points, const std::function<bool()>& cartMayRock)
{
    int landed = 0;
    std::vector<Ref<Sprite>> flying;
    // Every obsolete sprite in the pending list counts as a landed icon. Live ones are moved into
    // flying, which replaces the list, so the landed references are dropped with it.
    for (Ref<Sprite>& gold : pendingSprites) {
        if (!gold->isObsolete()) {
            flying.push_back(std::move(gold));
            continue;
        }
        ++landed;
        createFloater("+" + intToString(points), gold->getX(), gold->getY(), 0xFFFFFF);
        if (mineCart) {
            // A negative gold level counts as 0, so -1 becomes 1 and 2 becomes 3.
            mineCart->setGoldLevel(std::max(0, mineCart->getGoldLevel()) + 1);
            // cartMayRock is asked once per landed icon, at the moment that icon lands.
            if (cartMayRock())
                if (ModifierLocationWave* wave = ModifierLocationWave::start(
                        mineCart.get(), mineCart->getX(), mineCart->getY(), 4, 0, 0.0f, 100.0f, 0.06f, 0.004f, 1))
                    wave->setAdjustX(false);
        }
        gold.reset();
    }
    pendingSprites.swap(flying);
    return landed;
}

void PlayScene::startLevelUp()
{
    // The level must exist here. The group is removed only when the mouse is on a cell of the
    // playing field (both coordinates 0 or above) that holds a block.
    if (click.cellX >= 0 && click.cellY >= 0)
        if (Block* hovered = level->getBlock(click.cellX, click.cellY))
            level->removeGroup(hovered, 0);
    setPhase(PlayPhase::LevelUp);
}
