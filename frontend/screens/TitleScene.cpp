/*
 * Runs the title screen. Each time the screen is entered, its sprites are rebuilt from the layout
 * in drawing order and an entry transition is chosen by the previous screen. Input and the chest
 * button come to life only when that transition finishes. Button clicks go through onClick, either
 * to dialogs or to starting a mode; when a dialog closes, its name and the pressed button are
 * looked up in closeActionFor's table to pick a member action. Each frame the chest glow pulses
 * and may sparkle while the screen is idle. The raw sprite pointers point into sprites held by the
 * canvas, so leave nulls them once it removes every child.
 */
#include "frontend/screens/TitleScene.h"

#include "frontend/app/GameApp.h"
#include "frontend/app/PlayerConfig.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/GameDialog.h"
#include "frontend/dialogs/play/MainMenuPanel.h"
#include "frontend/dialogs/title/NameEntryDialog.h"
#include "frontend/dialogs/title/NameSelectDialog.h"
#include "frontend/dialogs/title/StartGameDialog.h"
#include "game/actors/Jack.h"
#include "game/effects/Sparkle.h"
#include "game/field/SavedGameCheck.h"
#include "game/field/ScoreHandOver.h"
#include "game/mode/GameMode.h"
#include "game/screen/GameScene.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Random.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "runtime/strings/DataText.h"
#include "runtime/strings/StringUtils.h"
#include "services/shell/WebPage.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Looking for a lit point of a glow's mask gives up after this many tries (a dark mask makes no sparkle).
constexpr int kSparkleTries = 64;
// The colour the chest's glows are drawn in, through their masks.
constexpr std::uint32_t kGlowColour = 0xFFFFAA;

// The comparison ignores case, so every button and dialog name match below ignores case too.
bool sameName(const std::string& a, const char* b)
{
    return equalsIgnoringCase(a, b);
}

// The layout's T `id` put on the canvas, which holds it; null (logged) when the layout cannot give one.
template <class T> T* addFromLayout(SpriteCanvas* canvas, const std::string& id)
{
    // The local reference ends when the function returns, so the returned pointer stays usable
    // only while the canvas holds the sprite.
    Ref<T> made = layoutSpriteAs<T>(id);
    if (made)
        canvas->addSprite(made.get());
    return made.get();
}

// The layout's button `id`, telling `listener` of its clicks and crossings; null (logged) when the layout
// cannot give one.
Ref<ButtonBlit> listeningButton(const char* id, ButtonListener* listener)
{
    Ref<ButtonBlit> button = layoutSpriteAs<ButtonBlit>(id);
    if (button)
        button->setListener(listener);
    return button;
}

// The place in the modes' table of the mode whose title button this is; -1 for any other button.
int modeOfButton(const std::string& buttonName)
{
    // The scan runs over the modes' table in order, and the first mode whose title button name
    // matches wins.
    for (int index = 0; index < kGameModeCount; ++index)
        if (sameName(buttonName, gameMode(index).titleButton))
            return index;
    return -1;
}

} // namespace

TitleScene::TitleScene(Application* owner, PlayerConfig& config)
    : TransitionScene(owner, "SCENE_TITLE", 640, 480, 640, 480), config(config)
{
}

bool TitleScene::savedGameOf(const char* mode) const
{
    // With no current player, no mode ever has a saved game.
    const std::string player = config.currentPlayer();
    return !player.empty() && savedGameExists(player, mode);
}

TitleScene::~TitleScene()
{
    unregisterInput();
    tooltipManager.reset();
}

bool TitleScene::enteredFromLoad() const
{
    // The first entry follows the load screen; a title made without it (no previous screen) counts
    // as the first entry too.
    return previousScene == nullptr || cameFrom("SCENE_LOAD");
}

GameSettings* TitleScene::playSettings() const
{
    Application* app = getOwner();
    // The result is null when the play screen is missing or is of another type; every caller
    // treats null as nothing to do.
    auto* play = app ? dynamic_cast<GameScene*>(app->findScene("SCENE_PLAY")) : nullptr;
    return play ? &play->getSettings() : nullptr;
}

void TitleScene::enter()
{
    // The manager is also kept in a member, so that setTooltipsEnabled can still reach it after
    // this local reference is gone.
    Ref<TooltipManagerSprite> tooltips = layoutSpriteAs<TooltipManagerSprite>("TOOLTIPS_DEFAULT");
    tooltipManager = tooltips;
    if (SurfaceHolder* background = ResourceManager::getImage("IMAGE_TITLESCENE_BACKGROUND"))
        canvas->setBackground(background->getSurface());

    // The parts in the order they are drawn, each over the ones before it.
    addButtonColumn(tooltips.get());
    addChestButton(tooltips.get());
    balloon = addFromLayout<PixelFontLabel>(canvas.get(), "LABEL_TITLE_BALLOON");
    addChestGlows();
    addSavedGameMark();
    addFromLayout<Sprite>(canvas.get(), "SPRITE_JACK_ARM_TITLE");
    if (Ref<ButtonBlit> changeName = listeningButton("BUTTON_TITLE_CHANGENAME", this))
        canvas->addSprite(changeName.get());
    if (tooltips) {
        // What the tips leave in sight besides the controls and texts: the game's name drawn in the
        // background, and the saved game's mark a mode button shows.
        tooltips->setWordsInPictures({getResourceRect("RECT_TITLE_NAME_WORDS")});
        // saveGameIcon was set by addSavedGameMark just above, so that call has to come before
        // this one.
        tooltips->keepClearOfPicture(saveGameIcon);
        canvas->addSprite(tooltips.get());
    }
    // Jack is added after the tooltips, so it is drawn over them.
    canvas->addSprite(makeRef<Jack>("SPRITE_JACK_BLINK_TITLE").get());
    // updateTexts looks up the balloon and the mode buttons by name, so it has to run after they
    // are on the canvas.
    updateTexts();

    // The transition has to be chosen before the base enter runs.
    setEntryTransition();
    TransitionScene::enter();

    // With no player chosen yet, the name entry opens at once; taking the name then goes through
    // onDialogClosed.
    if (config.currentPlayer().empty())
        if (Ref<Dialog> entry = openNameEntryDialog(true))
            showDialog(entry.get(), true);
}

void TitleScene::addButtonColumn(TooltipManagerSprite* tooltips)
{
    // A button the layout cannot give is skipped, and it then has no tooltip either.
    const auto add = [&](SpriteContainer& box, const char* id, int placement) {
        if (Ref<ButtonBlit> button = listeningButton(id, this)) {
            box.addChild(button.get(), placement);
            if (tooltips)
                tooltips->addSource(button.get());
        }
    };
    Ref<SpriteContainer> column = makeRef<SpriteContainer>();
    column->setName("SPRITE_CONTAINER");
    const Point& at = getResourcePoint("POINT_TITLE_BUTTONS");
    column->setPosition(at.x, at.y);
    column->setGapV(getResourceInt("INT_TITLE_MODE_BUTTONS_GAP"));
    for (int index = 0; index < kGameModeCount; ++index)
        add(*column, gameMode(index).titleButton, SpriteContainer::PlaceBelowCenter);

    // The four small buttons get their own container, which is sized to fit them before it joins
    // the column as a single child.
    Ref<SpriteContainer> small = makeRef<SpriteContainer>();
    const int smallGap = getResourceInt("INT_TITLE_SMALL_BUTTONS_GAP");
    small->setGapH(smallGap);
    small->setGapV(smallGap);
    add(*small, "BUTTON_TITLE_HELP", SpriteContainer::PlaceBelowLeft);
    add(*small, "BUTTON_TITLE_HIGHSCORE", SpriteContainer::PlaceRightTop);
    add(*small, "BUTTON_TITLE_QUIT", SpriteContainer::PlaceBelowLeft);
    add(*small, "BUTTON_TITLE_OPTIONS", SpriteContainer::PlaceLeftTop);
    small->fitSizeToChildren();

    const Point& offset = getResourcePoint("POINT_TITLE_SMALL_BUTTONS_OFFSET");
    // The mode buttons' gap is zeroed before the small box joins the column, so that gap does not
    // apply to the box; its distance comes from the offset given to moveReference instead.
    column->setGapV(0);
    column->moveReference(offset.x, offset.y);
    column->addChild(small.get(), SpriteContainer::PlaceBelowCenter);
    column->fitSizeToChildren();
    canvas->addSprite(column.get());
}

void TitleScene::addChestButton(TooltipManagerSprite* tooltips)
{
    chestButton = addFromLayout<ButtonBlit>(canvas.get(), "BUTTON_TITLE_TREASURECHEST");
    if (!chestButton)
        return;
    chestButton->setListener(this);
    // The chest stays disabled until onTransitionFinished. Because animateChest requires it to be
    // enabled, the glow stays still during the transition.
    chestButton->setEnabled(false);
    if (tooltips)
        tooltips->addSource(chestButton);
}

void TitleScene::addChestGlows()
{
    closedGlow = addFromLayout<BitmapSprite>(canvas.get(), "SPRITE_TREASURECHEST_GLOW_CLOSED");
    openedGlow = addFromLayout<BitmapSprite>(canvas.get(), "SPRITE_TREASURECHEST_GLOW_OPENED");
    for (BitmapSprite* glow : {closedGlow, openedGlow}) {
        if (glow)
            glow->setMaskColor(kGlowColour);
    }
    // The closed glow starts nearly invisible and rising. The two glows trade their alpha only
    // when the chest is hovered.
    currentGlow = closedGlow;
    if (currentGlow)
        currentGlow->setAlpha(1);
    glowRising = true;
}

void TitleScene::addSavedGameMark()
{
    saveGameIcon = addFromLayout<BitmapSprite>(canvas.get(), "SPRITE_SAVEGAME_ICON");
    markedMode = -1;
    if (saveGameIcon) {
        saveGameIcon->setAlpha(0);
        // The icon's layout Y is stored as the base that onEnter shifts from for each mode button.
        saveGameIconY = saveGameIcon->getY();
    }
}

void TitleScene::setEntryTransition()
{
    // A screen not listed below leaves the title with no entry transition. As an example, coming
    // from play in mode "X" looks up "TRANSITION_X_TO_TITLE".
    setTransition(nullptr);
    if (enteredFromLoad()) {
        setTransitionFromLayout("TRANSITION_LOAD_TO_TITLE");
    } else if (cameFrom("SCENE_PLAY")) {
        if (GameSettings* settings = playSettings())
            setTransitionFromLayout("TRANSITION_" + settings->mode + "_TO_TITLE");
    } else if (cameFrom("SCENE_TREASURE")) {
        setTransitionFromLayout("TRANSITION_TREASURE_TO_TITLE");
    }
}

void TitleScene::onTransitionFinished()
{
    // The load screen starts the title's sounds itself, so music and clearing the previous screen
    // happen here only on later entries.
    if (!enteredFromLoad()) {
        GameApp::playMusic("STRING_MUSIC_SELECTIONSCREEN", 0.5f);
        clearPreviousScreen();
    }
    registerInput();
    if (chestButton)
        chestButton->setEnabled(true);
    // A game that just earned a place in the local tables shows them with its line marked; the dialog
    // takes the mark along, so it comes once per result.
    if (cameFrom("SCENE_PLAY") && config.tree().has("lastscorerank") && config.tree().getInt("lastscorerank") > 0)
        showDialog(openHighscoreDialog(config).get(), true);
}

void TitleScene::leave()
{
    unregisterInput();
    // Removing every child ends the canvas's hold on the sprites, so each raw pointer to them is
    // cleared right after.
    removeAllChildren();
    balloon = nullptr;
    chestButton = nullptr;
    closedGlow = openedGlow = currentGlow = nullptr;
    saveGameIcon = nullptr;
    tooltipManager.reset();
    GameApp::fadeMusicOut(3.0f);
}

void TitleScene::updateSelf(Surface* target, const FrameTime& frameInfo)
{
    TransitionScene::updateSelf(target, frameInfo);
    animateChest();
}

Ref<Surface> TitleScene::takeSnapshot(const std::string&)
{
    return snapshotCanvas();
}

void TitleScene::updateTexts()
{
    // Resetting glowRising here also restarts the glow's rise after a name change.
    glowRising = true;
    const std::string player = config.currentPlayer();
    std::string welcome;
    if (player.empty())
        welcome = getResourceString("STRING_TOOLTIP_WELCOME_NONAME");
    if (auto* label = dynamic_cast<PixelFontLabel*>(canvas->findSprite("LABEL_TITLE_BALLOON"))) {
        if (!player.empty()) {
            // A long name is cut short so the greeting keeps to the balloon's lines, clear of the button
            // below it; the name itself stays whole.
            const std::string greeting = getResourceString("STRING_TOOLTIP_WELCOME");
            // cutWithEllipsis tries shortened versions of the name with this check. Each try is
            // written into the label and measured, and the greeting is accepted only when it fits
            // the label's height and stays narrower than its width. The label's final text is set
            // after the loop.
            const std::string name = cutWithEllipsis(player, [&](const std::string& shortened) {
                label->setText(formatDataText(greeting, {shortened}));
                label->invalidate();
                return label->getTextBounds().height <= label->getHeight() &&
                       label->getTextBounds().width < label->getWidth();
            });
            welcome = formatDataText(greeting, {name});
        }
        label->setText(welcome);
    }
    // Each mode button's tip, with a note when the player has a saved game of the mode to continue. The
    // layout reader drops the note's leading blank, so the words are kept apart here.
    const std::string savedNote = " " + getResourceString("TOOLTIP_SAVEGAME");
    for (int index = 0; index < kGameModeCount; ++index) {
        const GameMode& mode = gameMode(index);
        if (auto* button = dynamic_cast<ButtonBlit*>(canvas->findSprite(mode.titleButton)))
            button->setTooltip(getResourceString(mode.titleTip) + (savedGameOf(mode.word) ? savedNote : ""));
    }
}

void TitleScene::setTooltipsEnabled(bool enabled)
{
    if (tooltipManager)
        tooltipManager->setEnabled(enabled);
}

void TitleScene::showDialog(Dialog* dialog, bool closeOnButton)
{
    if (!dialog)
        return;
    dialog->setListener(this);
    // With false, the dialog stays on the canvas after a button is pressed. In that case the close
    // actions, such as removeAnswered and offerNewGameInstead, take it off themselves.
    if (!closeOnButton)
        dialog->setCloseOnButton(false);
    canvas->addSprite(dialog);
}

bool TitleScene::onClick(ButtonBlit* button)
{
    // Any click stops the chest's animation. onDialogClosed sets idle back to true.
    idle = false;
    if (!button)
        return false;
    const std::string& name = button->getName();
    if (sameName(name, "BUTTON_TITLE_CHANGENAME")) {
        setTooltipsEnabled(false);
        showDialog(openNameSelectDialog(config).get(), true);
    } else if (sameName(name, "BUTTON_TITLE_HELP")) {
        setTooltipsEnabled(false);
        showDialog(openHelpDialog().get(), true);
    } else if (sameName(name, "BUTTON_TITLE_HIGHSCORE")) {
        services::openWebPage(signedInScoreListAddress());
    } else if (sameName(name, "BUTTON_TITLE_OPTIONS")) {
        setTooltipsEnabled(false);
        showDialog(openOptionsDialog().get(), true);
    } else if (sameName(name, "BUTTON_TITLE_QUIT")) {
        setTooltipsEnabled(false);
        showDialog(showYesNoDialog("DIALOG_EXIT_GAME", "IMAGE_DIALOG_CLOSE_GAME",
                                   getResourceString("STRING_EXITGAME_QUESTION"))
                       .get(),
                   true);
    } else if (sameName(name, "BUTTON_TITLE_TREASURECHEST")) {
        // The chest is disabled only when the treasure screen's request is accepted.
        if (requestSceneFrom(getOwner(), "SCENE_TREASURE", this) && chestButton)
            chestButton->setEnabled(false);
    } else if (const int mode = modeOfButton(name); mode >= 0) {
        startMode(gameMode(mode));
    }
    // Any non-null button counts as handled, even one that matches no name.
    return true;
}

void TitleScene::startMode(const GameMode& mode)
{
    setTooltipsEnabled(false);
    if (Application* app = getOwner())
        app->setCursorShape(CursorShape::Arrow);
    GameSettings* settings = playSettings();
    if (!settings)
        return;
    // The mode is stored before any dialog opens, because the close actions read it back from the
    // settings later.
    settings->mode = mode.word;
    Ref<Dialog> dialog;
    if (savedGameOf(mode.word))
        dialog = savedGameQuestion(*settings);
    // A saved game that cannot be read gives a null question, and the start dialog opens in its
    // place.
    if (!dialog)
        dialog = openStartGameDialog(mode);
    showDialog(dialog.get(), false);
}

Ref<Dialog> TitleScene::savedGameQuestion(GameSettings& settings)
{
    const std::string path = savedGameName(config.currentPlayer(), settings.mode);
    TiXmlDocument document;
    const std::string error = getResourceString("STRING_ERROR_READING_SAVEGAME_TEXT");
    // A file that could not be read is told by the loader.
    const bool read = loadPlayerXMLDocument(document, path, error.c_str());
    PlayableSavedGame saved;
    // A file that failed to load is reported by the loader, so only a file that loaded but could
    // not be read is reported here, which makes the player hear of it once.
    if (!read || !readPlayableSavedGame(document, settings.mode, saved)) {
        // A saved game that cannot be continued is offered as a new game instead, and the player is told
        // once. The damaged file is kept aside for the player rather than deleted with the new game; one
        // the player may not open stays where it is, and the new game does not replace it.
        if (read)
            reportXMLMessage(error.c_str(), path, "STRING_ERROR_READING_XML_HEADER");
        keepDamagedXMLDocument(path);
        return nullptr;
    }
    // The saved choices go into the play settings now, so answering yes starts with them as they
    // stand.
    settings.difficulty = saved.difficulty;
    settings.blockset = saved.blockset;
    settings.quattro = saved.quattro;
    const double number = saved.shownNumber;

    // The difficulty's name comes from the saved game's entry, so it goes in as a value.
    const std::string description =
        formatDataText(getResourceString("STRING_START_SAVEGAME_DESCRIPTION_" + settings.mode),
                       {getResourceString("STRING_" + settings.difficulty), number});
    return showYesNoDialog("DIALOG_START_SAVEGAME_QUESTION", "IMAGE_DIALOG_START_SAVEGAME",
                           getResourceString("MESSAGE_START_SAVED_GAME") + description);
}

void TitleScene::onDialogClosed(Dialog* dialog)
{
    // Any close, whatever the dialog and whatever the answer, gives the tooltips back and lets the
    // chest animate again.
    setTooltipsEnabled(true);
    idle = true;
    if (!dialog)
        return;
    ButtonBlit* result = dialog->getResult();
    // A dialog closed without a result button looks up an empty name, which matches no entry, so
    // no action runs.
    if (const CloseAction action = closeActionFor(dialog->getName(), result ? result->getName() : std::string()))
        (this->*action)(*dialog);
}

TitleScene::CloseAction TitleScene::closeActionFor(const std::string& dialog, const std::string& pressed)
{
    struct Answer {
        const char* dialog;
        const char* button;
        CloseAction action;
    };
    // Every other answer, and every other dialog the screen shows (help, options, the score tables),
    // does nothing more than give the tooltips back and let the chest shine.
    static const Answer answers[] = {
        {"DIALOG_EXIT_GAME", "BUTTON_YES", &TitleScene::quitGame},
        {"DIALOG_NAME_ENTRY", "BUTTON_OK", &TitleScene::takeEnteredName},
        {"DIALOG_NAME_SELECT", "BUTTON_OK", &TitleScene::takeSelectedName},
        {"DIALOG_START_GAME", "BUTTON_OK", &TitleScene::startChosenGame},
        {"DIALOG_START_GAME", "BUTTON_CANCEL", &TitleScene::removeAnswered},
        {"DIALOG_START_SAVEGAME_QUESTION", "BUTTON_YES", &TitleScene::continueSavedGame},
        {"DIALOG_START_SAVEGAME_QUESTION", "BUTTON_NO", &TitleScene::offerNewGameInstead},
    };
    // Both names are compared without regard to case, and the first entry that matches wins.
    for (const Answer& answer : answers)
        if (sameName(dialog, answer.dialog) && sameName(pressed, answer.button))
            return answer.action;
    return nullptr;
}

void TitleScene::quitGame(Dialog&)
{
    // The shell window is told that the game is closing before the quit is requested.
    if (ShellLink::get().hasShellWindow())
        ShellLink::get().postToShell(ShellMessageId::GameClosing, 0, 0);
    if (Application* app = getOwner())
        app->requestQuit();
}

void TitleScene::takeEnteredName(Dialog& dialog)
{
    // The optional entry lets OK through with nothing typed: the current player stays.
    if (auto* entry = dynamic_cast<NameEntryDialog*>(&dialog))
        playAs(entry->getEnteredName());
}

void TitleScene::takeSelectedName(Dialog& dialog)
{
    if (auto* list = dynamic_cast<NameSelectDialog*>(&dialog))
        playAs(list->getSelectedName());
}

void TitleScene::playAs(const std::string& name)
{
    // An empty name keeps the current player, but the texts are refreshed either way.
    if (!name.empty())
        config.selectPlayer(name);
    updateTexts();
}

void TitleScene::startChosenGame(Dialog& dialog)
{
    auto* start = dynamic_cast<StartGameDialog*>(&dialog);
    GameSettings* settings = playSettings();
    if (!start || !settings)
        return;
    const LayoutStringList& names = getResourceList("LIST_DIFFICULTY_NAMES");
    const int difficulty = start->getDifficulty();
    // A difficulty index outside the list leaves the previous difficulty in the settings.
    if (difficulty >= 0 && static_cast<std::size_t>(difficulty) < names.size())
        settings->difficulty = names[static_cast<std::size_t>(difficulty)];
    settings->blockset = start->getBlockSet();
    settings->quattro = start->getGroupSize() == 4;
    // Zero marks a new game, so startGame deletes any saved file of this player and mode.
    settings->continueSaved = 0;
    startGame();
}

void TitleScene::removeAnswered(Dialog& dialog)
{
    canvas->removeSprite(&dialog);
}

void TitleScene::continueSavedGame(Dialog&)
{
    GameSettings* settings = playSettings();
    if (!settings)
        return;
    settings->continueSaved = 1;
    startGame();
}

void TitleScene::offerNewGameInstead(Dialog& dialog)
{
    GameSettings* settings = playSettings();
    if (!settings)
        return;
    // The start-game dialog follows at once: the chest keeps resting.
    idle = false;
    // The question is taken off before the start dialog opens, so the two never show at the same
    // time.
    canvas->removeSprite(&dialog);
    if (const GameMode* mode = findGameMode(settings->mode))
        showDialog(openStartGameDialog(*mode).get(), false);
}

void TitleScene::startGame()
{
    GameSettings* settings = playSettings();
    if (!settings)
        return;
    // Starting a new game deletes any old saved game of the same player and mode.
    if (!settings->continueSaved)
        removeXMLDocument(savedGameName(config.currentPlayer(), settings->mode));
    StatsManager::instance().onGameStarted(*settings);
    requestSceneFrom(getOwner(), "SCENE_PLAY", this);
}

bool TitleScene::onEnter(ButtonBlit* button)
{
    if (!button)
        return false;
    const int mode = modeOfButton(button->getName());
    if (mode >= 0) {
        // Worked example: with the icon's layout Y at 200, the first mode button at 150 and the
        // hovered one at 210, the icon moves to 260.
        if (saveGameIcon && savedGameOf(gameMode(mode).word)) {
            // The layout places the icon beside the first mode's button; it stands as far beside the
            // button whose saved game it marks.
            const Sprite* first = canvas->findSprite(gameMode(0).titleButton);
            const int shift = first ? button->getAbsoluteY() - first->getAbsoluteY() : 0;
            saveGameIcon->setY(saveGameIconY + shift);
            saveGameIcon->setAlpha(255);
            markedMode = mode;
        }
    } else if (sameName(button->getName(), "BUTTON_TITLE_TREASURECHEST") && closedGlow && openedGlow) {
        // The brightness carries over to the other glow, and switching currentGlow raises the
        // sparkle base in animateChest from 100 to 250.
        openedGlow->setAlpha(closedGlow->getAlpha());
        closedGlow->setAlpha(0);
        currentGlow = openedGlow;
    }
    return true;
}

bool TitleScene::onLeave(ButtonBlit* button)
{
    if (!button)
        return false;
    const int mode = modeOfButton(button->getName());
    if (mode >= 0) {
        // The icon is hidden only when it marks this button's mode.
        if (saveGameIcon && markedMode == mode)
            saveGameIcon->setAlpha(0);
    } else if (sameName(button->getName(), "BUTTON_TITLE_TREASURECHEST") && closedGlow && openedGlow) {
        closedGlow->setAlpha(openedGlow->getAlpha());
        openedGlow->setAlpha(0);
        currentGlow = closedGlow;
    }
    return true;
}

void TitleScene::animateChest()
{
    // The glow moves only when the chest is enabled, no dialog or click has paused the screen, and
    // a player is chosen.
    if (!chestButton || !chestButton->isEnabled() || !idle || !currentGlow || config.currentPlayer().empty())
        return;
    const double progress = StatsManager::instance().getTreasureProgress();
    // The negated test also rejects a progress that is NaN.
    if (!(progress > 0.0))
        return;

    const int base = currentGlow == openedGlow ? 250 : 100;
    // Worked example: a progress of 0.5 gives n as 50 on the closed glow or 125 on the opened one.
    // The random bound is then 350 or 425, and a larger bound gives more draws above 288, so
    // sparkles come more often while the chest is hovered.
    const int n = static_cast<int>(progress * base);
    if (Random::global().nextInt(n + 300) > 288)
        makeSparkle(progress);

    // Worked example: a progress of 0.5 gives a high of 191 and a low of 106. The alpha climbs by
    // 2 each frame and falls by 1, turning round at each bound. The starting alpha of 1 is clamped
    // straight up to the low on the first frame.
    const int high = static_cast<int>(std::min(progress * 128.0 + 127.0, 255.0));
    const int low = static_cast<int>(std::max(high / 1.8, 1.0));
    int alpha = currentGlow->getAlpha() + (glowRising ? 2 : -1);
    if (alpha <= low) {
        alpha = low;
        glowRising = true;
    } else if (alpha >= high) {
        alpha = high;
        glowRising = false;
    }
    currentGlow->setAlpha(alpha);
}

void TitleScene::makeSparkle(double)
{
    Surface* glowMask = currentGlow->getMask();
    Surface* sparkleMask = ResourceManager::getMask("IMAGE_SPARKLE_BIG_ALPHA");
    if (!glowMask || !sparkleMask || !glowMask->pixels())
        return;
    const SurfaceDesc& desc = glowMask->getDesc();
    // The point is limited to both the sprite's size and the mask's size, so the index stays
    // inside the mask's rows.
    const int width = std::min(currentGlow->getWidth(), static_cast<int>(desc.width));
    const int height = std::min(currentGlow->getHeight(), static_cast<int>(desc.height));
    if (width <= 0 || height <= 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(glowMask->pixels());
    for (int attempt = 0; attempt < kSparkleTries; ++attempt) {
        const int x = Random::global().nextInt(width);
        const int y = Random::global().nextInt(height);
        // The mask is read as one byte per point, with each row starting at y times the pitch.
        const std::size_t at =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(desc.pitch) + static_cast<std::size_t>(x);
        const int coverage = bytes[at];
        // A dark point is skipped, and the search tries again up to kSparkleTries times.
        if (coverage == 0)
            continue;
        // The sparkle's coverage is capped at 180.
        Ref<Sparkle> sparkle = makeRef<Sparkle>(currentGlow, sparkleMask, x, y, std::min(coverage, 180), false);
        ModifierFrame::start(sparkle.get(), 300, 1, Modifier::OptionRemoveParent);
        sparkle->setName("SPRITE_TREASURECHEST_SPARKLE");
        sparkle->setAnchor(4);
        canvas->addSprite(sparkle.get());
        // A call makes at most one sparkle.
        return;
    }
}
