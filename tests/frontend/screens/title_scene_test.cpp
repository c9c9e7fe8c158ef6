// The title screen built from the staged data set and driven through the mouse and keyboard on its
// canvas: the first run's name entry, the buttons' answers, the saved-game question and the start of a
// game on the play screen.
#include "compat/win32/path.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/shell.h"
#include "compat/win32/window/window.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/GameFieldServices.h"
#include "frontend/app/PlayerConfig.h"
#include "frontend/dialogs/play/MainMenuPanel.h"
#include "frontend/dialogs/title/NameEntryDialog.h"
#include "frontend/dialogs/title/NameSelectDialog.h"
#include "frontend/scores/Highscores.h"
#include "frontend/screens/QuarrytideTransition.h"
#include "frontend/screens/TitleScene.h"
#include "game/field/PlayScene.h"
#include "game/field/ScoreHandOver.h"
#include "game/mode/GameMode.h"
#include "game/screen/GameScene.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/ImageLoader.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceHolder.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/settings/Settings.h"
#include "runtime/Random.h"
#include "runtime/properties/Properties.h"
#include "runtime/scramble/ScrambleTable.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "support/GoldenPicture.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/desktop/DesktopOpener.h"
#include "support/desktop/PictureCompare.h"
#include "support/files/StagedDataSet.h"
#include "support/files/Unprivileged.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ListBoxComponent.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records the screen the title asks for instead of switching at the next frame.

Ref<PlayScene> noField(GameSettings*)
{
    return nullptr;
}

// The file messages the title screen gives, as (caption, text).
std::vector<std::pair<std::string, std::string>>& fileMessages()
{
    static std::vector<std::pair<std::string, std::string>> told;
    return told;
}

void recordFileMessage(const std::string& text, const char* captionId)
{
    fileMessages().emplace_back(captionId != nullptr ? captionId : "", text);
}

std::string scrambledText(std::string text)
{
    scrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
    return text;
}

class TitleSceneTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        registerQuarrytideTransitionCreator();
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        compat::testing::setRegistryFile(registry.file("registry"));
        compat::testing::recordShellOpens(true);
        Settings::instance().setNoRegistry(1);
        app = std::make_unique<testsupport::TestApplication>(testsupport::AppOptions().holdingSwitches());
        data =
            std::make_unique<testsupport::StagedDataSet>(std::filesystem::path(QUARRY_PROGRAM).parent_path().string());
        playerConfig.setTree(std::make_unique<Properties>());
        playerConfig.tree().setString("currentplayer", "");
        GameScene::setPlayFieldFactory(&noField);
        ownedBefore = StatsManager::instance().distinctOwned;
        Ref<TitleScene> newTitle = makeRef<TitleScene>(app.get(), playerConfig);
        Ref<GameScene> newPlay = makeRef<GameScene>(app.get());
        title = newTitle.get();
        play = newPlay.get();
        app->addScene(title);
        app->addScene(play);
    }
    void TearDown() override
    {
        setXMLMessageHandler(nullptr);
        app->switchScene(nullptr);
        GameScene::setPlayFieldFactory(nullptr);
        StatsManager::instance().distinctOwned = ownedBefore;
        compat::testing::recordShellOpens(false);
        playerConfig.setTree(nullptr);
        data.reset();
        app.reset();
        DisplayTest::TearDown();
    }

    void enterAs(const std::string& player)
    {
        playerConfig.tree().setString("currentplayer", player);
        app->switchScene(title);
    }
    SpriteCanvas* canvas() const { return title->getCanvas(); }
    template <class T = Sprite> T* find(const std::string& name) const
    {
        return dynamic_cast<T*>(canvas()->findSprite(name));
    }
    void click(const std::string& name)
    {
        Sprite* target = find(name);
        ASSERT_NE(target, nullptr) << name;
        click(target);
    }
    void click(Sprite* target)
    {
        ASSERT_NE(target, nullptr);
        const int x = target->getAbsoluteX() + target->getWidth() / 2;
        const int y = target->getAbsoluteY() + target->getHeight() / 2;
        canvas()->mouseMoved(x, y, 0);
        canvas()->leftPressed(x, y, 1, 0);
        canvas()->leftReleased(x, y, 0);
        canvas()->removeObsolete();
    }
    std::string balloon() const
    {
        auto* label = find<PixelFontLabel>("LABEL_TITLE_BALLOON");
        return label ? label->getText() : "<none>";
    }
    // A saved game of the player as the play field writes it (only what the title screen reads).
    void writeSave(const std::string& mode, const std::string& player, const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(("<Root>" + xml + "</Root>").c_str());
        const std::string path = savedGameName(player, mode);
        createFolderOf(path);
        ASSERT_TRUE(saveXMLDocument(document, path, "%s"));
        ASSERT_TRUE(savedGameExists(player, mode));
    }

    testsupport::TempDir home, registry;
    std::unique_ptr<testsupport::TestApplication> app;
    std::unique_ptr<testsupport::StagedDataSet> data;
    PlayerConfig playerConfig{Highscores::instance()};
    TitleScene* title = nullptr;
    GameScene* play = nullptr;
    int32_t ownedBefore = 0;
};

} // namespace

TEST_F(TitleSceneTest, AFirstRunAsksForANameAndWelcomesThePlayerByIt)
{
    enterAs("");
    EXPECT_EQ(balloon(), "Welcome to the quarry!");
    ASSERT_NE(find<Dialog>("DIALOG_NAME_ENTRY"), nullptr) << "the required name entry opens at once";

    for (char c : std::string("Ann"))
        canvas()->keyTyped(c);
    find<Dialog>("DIALOG_NAME_ENTRY")->tick();
    click("BUTTON_OK");
    EXPECT_EQ(find("DIALOG_NAME_ENTRY"), nullptr);
    EXPECT_EQ(playerConfig.currentPlayer(), "Ann");
    EXPECT_EQ(balloon(), "Hello, Ann!");

    // Changing the name and answering OK with nothing typed keeps the player.
    click("BUTTON_TITLE_CHANGENAME");
    ASSERT_NE(find("BUTTON_OK"), nullptr);
    click("BUTTON_OK");
    EXPECT_EQ(find("DIALOG_NAME_ENTRY"), nullptr) << "answered";
    EXPECT_EQ(playerConfig.currentPlayer(), "Ann");

    // A name is shown as text, never read as a format.
    playerConfig.selectPlayer("%s%n");
    title->updateTexts();
    EXPECT_EQ(balloon(), "Hello, %s%n!");
}

TEST_F(TitleSceneTest, TheSmallButtonsOpenTheirDialogsAndTheScoreListWithTheNameEncoded)
{
    enterAs("Ann");
    EXPECT_EQ(find("DIALOG_NAME_ENTRY"), nullptr) << "a known player is not asked again";
    struct Case {
        const char* button;
        const char* dialog;
    };
    for (const Case& c : {Case{"BUTTON_TITLE_QUIT", "DIALOG_EXIT_GAME"}, Case{"BUTTON_TITLE_HELP", nullptr},
                          Case{"BUTTON_TITLE_OPTIONS", nullptr}}) {
        SCOPED_TRACE(c.button);
        const std::size_t before = canvas()->getSprites().size();
        click(c.button);
        EXPECT_FALSE(title->isIdle()) << "a click rests the chest";
        EXPECT_FALSE(title->getTooltipManager()->isEnabled()) << "no tooltips over a dialog";
        Dialog* shown = nullptr;
        for (Sprite* sprite : canvas()->getSprites())
            if (auto* dialog = dynamic_cast<Dialog*>(sprite))
                shown = dialog;
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(canvas()->getSprites().size(), before);
        if (c.dialog) {
            EXPECT_EQ(shown->getName(), c.dialog);
        }
        // Closing it (as its own button would) gives the tooltips back and lets the chest shine again.
        Ref<Dialog> closing(shown);
        canvas()->removeSprite(shown);
        title->onDialogClosed(shown);
        shown->setObsolete(true);
        closing.reset();
        canvas()->removeObsolete();
        EXPECT_TRUE(title->isIdle());
        EXPECT_TRUE(title->getTooltipManager()->isEnabled());
    }

    // Whoever the program's arguments say is signed in through the portal is asked for by name.
    const std::vector<std::string> arguments = app->getArguments();
    for (const auto& [shell, address] : {std::pair<std::vector<std::string>, std::string>{{}, "&type=0"},
                                         {{"/1", "/x", "/0", "/Ann"}, "&type=0"},
                                         {{"/1", "/x", "/1", "/Ann Lee&x=1"}, "&type=0&name=Ann+Lee%26x%3D1"}}) {
        app->getArguments() = {"quarrytide"};
        app->getArguments().insert(app->getArguments().end(), shell.begin(), shell.end());
        click("BUTTON_TITLE_HIGHSCORE");
        ASSERT_FALSE(compat::testing::recordedShellOpens().empty());
        const std::string opened = compat::testing::recordedShellOpens().back().back();
        EXPECT_EQ(opened.substr(opened.find("/interface/ScoreList.jsp?id=")),
                  "/interface/ScoreList.jsp?id=tbnq" + address);
    }
    app->getArguments() = arguments;

    // Where no browser can be opened, one box says so and names the address; where one opens, none.
    compat::testing::recordShellOpens(false);
    compat::testing::takeShownMessageBoxes();
    for (const bool opener : {false, true}) {
        testsupport::DesktopOpenerOnPath path(opener);
        click("BUTTON_TITLE_HIGHSCORE");
        const auto boxes = compat::testing::takeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), opener ? 0u : 1u) << (opener ? "with" : "without") << " an opener";
        if (opener)
            EXPECT_TRUE(path.ran());
        else
            EXPECT_NE(boxes[0].text.find(signedInScoreListAddress()), std::string::npos) << boxes[0].text;
    }
    compat::testing::recordShellOpens(true);
}

TEST_F(TitleSceneTest, ANewGameFromTheStartGameDialogGoesToThePlayScreenAndDropsTheOldSave)
{
    enterAs("Ann");
    // Ann last started an endless game on normal: the dialog opens with that choice.
    const GameSettings before = StatsManager::instance().prevSettings["ENDLESS"];
    StatsManager::instance().prevSettings["ENDLESS"].difficulty = "NORMAL";
    writeSave("ENDLESS", "Ann", "<SaveGame difficulty=\"HARD\" blockset=\"0\" isquattro=\"0\"/>");
    // An endless save without its stats cannot be described: the start-game dialog is offered instead.
    click("BUTTON_TITLE_ENDLESS");
    auto* dialog = find<Dialog>("DIALOG_START_GAME");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(find("DIALOG_START_SAVEGAME_QUESTION"), nullptr);
    EXPECT_FALSE(dialog->getCloseOnButton());

    click("BUTTON_OK");
    EXPECT_EQ(app->requested, play);
    const GameSettings& settings = play->getSettings();
    EXPECT_EQ(settings.mode, "ENDLESS");
    EXPECT_EQ(settings.difficulty, "NORMAL");
    EXPECT_EQ(settings.continueSaved, 0);
    EXPECT_FALSE(settings.quattro);
    EXPECT_EQ(play->getPreviousScene(), title);
    EXPECT_FALSE(savedGameExists("Ann", "ENDLESS")) << "a new game replaces the save";
    StatsManager::instance().prevSettings["ENDLESS"] = before;
}

// Each mode of the game's table has its button in the title's column, in the table's order, with the
// mode's own tip; a click on it starts a game of that mode.
TEST_F(TitleSceneTest, EveryModeHasItsButtonWithItsTipAndStartsItsGame)
{
    enterAs("Ann");
    int above = -1;
    for (int index = 0; index < kGameModeCount; ++index) {
        const GameMode& mode = gameMode(index);
        SCOPED_TRACE(mode.word);
        auto* button = find<ButtonBlit>(mode.titleButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getParent(), find("SPRITE_CONTAINER"));
        EXPECT_GT(button->getAbsoluteY(), above);
        above = button->getAbsoluteY();
        EXPECT_FALSE(getResourceString(mode.titleTip).empty());
        EXPECT_EQ(button->getTooltip(), getResourceString(mode.titleTip));

        click(button);
        ASSERT_NE(find("DIALOG_START_GAME"), nullptr);
        EXPECT_EQ(play->getSettings().mode, mode.word);
        click("BUTTON_CANCEL");
        EXPECT_EQ(find("DIALOG_START_GAME"), nullptr);
    }
}

TEST_F(TitleSceneTest, ASavedGameIsOfferedAndNoFallsBackToTheStartGameDialogKeepingTheSave)
{
    enterAs("Ann");
    writeSave("CLASSIC", "Ann",
              "<SaveGame difficulty=\"HARD\" blockset=\"1\" isquattro=\"1\" levelnr=\"7\" score=\"1200\"/>");
    title->updateTexts();
    EXPECT_NE(find<ButtonBlit>("BUTTON_TITLE_CLASSIC")->getTooltip().find("(a saved game waits for you)"),
              std::string::npos);

    // The mark shows for the button that has a save, and leaving the other button keeps it.
    title->onEnter(find<ButtonBlit>("BUTTON_TITLE_CLASSIC"));
    EXPECT_EQ(title->getSaveGameIcon()->getAlpha(), 255);
    title->onEnter(find<ButtonBlit>("BUTTON_TITLE_ENDLESS"));
    EXPECT_EQ(title->getSaveGameIcon()->getAlpha(), 255);
    title->onLeave(find<ButtonBlit>("BUTTON_TITLE_ENDLESS"));
    EXPECT_EQ(title->getSaveGameIcon()->getAlpha(), 255);
    title->onLeave(find<ButtonBlit>("BUTTON_TITLE_CLASSIC"));
    EXPECT_EQ(title->getSaveGameIcon()->getAlpha(), 0);

    for (const char* answer : {"BUTTON_NO", "BUTTON_YES"}) {
        SCOPED_TRACE(answer);
        click("BUTTON_TITLE_CLASSIC");
        auto* question = find<Dialog>("DIALOG_START_SAVEGAME_QUESTION");
        ASSERT_NE(question, nullptr);
        bool described = false;
        for (Sprite* sprite : canvas()->getSprites())
            if (auto* label = dynamic_cast<PixelFontLabel*>(sprite))
                described = described || label->getText().find("(Hard, level 7)") != std::string::npos;
        EXPECT_TRUE(described);
        EXPECT_EQ(play->getSettings().difficulty, "HARD");
        EXPECT_EQ(play->getSettings().blockset, 1);
        EXPECT_TRUE(play->getSettings().quattro);

        click(answer);
        if (std::string(answer) == "BUTTON_NO") {
            EXPECT_EQ(find("DIALOG_START_SAVEGAME_QUESTION"), nullptr);
            ASSERT_NE(find("DIALOG_START_GAME"), nullptr);
            EXPECT_EQ(app->requested, nullptr);
            click("BUTTON_CANCEL");
            EXPECT_EQ(find("DIALOG_START_GAME"), nullptr);
            EXPECT_TRUE(savedGameExists("Ann", "CLASSIC")) << "cancelling keeps the save";
        } else {
            EXPECT_EQ(app->requested, play);
            EXPECT_EQ(play->getSettings().continueSaved, 1);
            EXPECT_TRUE(savedGameExists("Ann", "CLASSIC"));
        }
    }
}

// Every answer to a dialog of the title and what it does: the quit question's YES tells the portal's
// shell and ends the program, a start's OK or the saved game's YES starts a game (new or continued), NO
// offers the start-game dialog instead with the chest still resting, CANCEL takes the start-game dialog
// away, and any other answer or dialog only gives the tooltips back and lets the chest shine again.
TEST_F(TitleSceneTest, EachAnswerToTheTitlesDialogsDoesWhatItSays)
{
    struct FakeShell : ShellLink {
        bool hasShellWindow() override { return true; }
        void postToShell(unsigned message, long wParam, long lParam) override
        {
            posts.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        }
        std::vector<std::string> posts;
    } shell;
    ShellLink::install(&shell);
    const GameSettings before = StatsManager::instance().prevSettings["CLASSIC"];
    const std::string save =
        "<SaveGame difficulty=\"HARD\" blockset=\"1\" isquattro=\"1\" levelnr=\"7\" score=\"1200\"/>";
    // The name list answers OK with a name picked: the one who plays.
    playerConfig.players().defineChild("Ann");
    struct Case {
        bool saved; // a saved classic game waits
        const char* opener;
        const char* dialog;
        const char* answer;
        bool starts;           // the play screen is asked for
        int continueSaved;     // the settings' flag after a start
        const char* shownThen; // the dialog the screen shows after the answer, or null
        bool idle;
        bool quits; // the quit is the last answer: a program that ends does so once
    };
    const Case cases[] = {
        {false, "BUTTON_TITLE_QUIT", "DIALOG_EXIT_GAME", "BUTTON_NO", false, 0, nullptr, true, false},
        {false, "BUTTON_TITLE_HELP", "DIALOG_HELP", "BUTTON_OK", false, 0, nullptr, true, false},
        {false, "BUTTON_TITLE_OPTIONS", "DIALOG_OPTIONS", "BUTTON_CANCEL", false, 0, nullptr, true, false},
        {false, "BUTTON_TITLE_CHANGENAME", "DIALOG_NAME_SELECT", "BUTTON_OK", false, 0, nullptr, true, false},
        {false, "BUTTON_TITLE_CLASSIC", "DIALOG_START_GAME", "BUTTON_CANCEL", false, 0, nullptr, true, false},
        {false, "BUTTON_TITLE_CLASSIC", "DIALOG_START_GAME", "BUTTON_OK", true, 0, "DIALOG_START_GAME", true, false},
        {true, "BUTTON_TITLE_CLASSIC", "DIALOG_START_SAVEGAME_QUESTION", "BUTTON_YES", true, 1,
         "DIALOG_START_SAVEGAME_QUESTION", true, false},
        {true, "BUTTON_TITLE_CLASSIC", "DIALOG_START_SAVEGAME_QUESTION", "BUTTON_NO", false, 0, "DIALOG_START_GAME",
         false, false},
        {false, "BUTTON_TITLE_QUIT", "DIALOG_EXIT_GAME", "BUTTON_YES", false, 0, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " answered " + c.answer);
        app->switchScene(nullptr);
        canvas()->removeAll();
        canvas()->removeObsolete();
        removeXMLDocument(savedGameName("Ann", "CLASSIC"));
        if (c.saved)
            writeSave("CLASSIC", "Ann", save);
        enterAs("Ann");
        app->requested = nullptr;
        play->getSettings().continueSaved = -1;
        shell.posts.clear();

        click(c.opener);
        auto* dialog = find<Dialog>(c.dialog);
        ASSERT_NE(dialog, nullptr);
        click(c.answer);
        EXPECT_EQ(app->requested, c.starts ? play : nullptr);
        if (c.starts) {
            EXPECT_EQ(play->getSettings().continueSaved, c.continueSaved);
            EXPECT_EQ(savedGameExists("Ann", "CLASSIC"), c.continueSaved == 1) << "a new game replaces the save";
        } else {
            EXPECT_EQ(savedGameExists("Ann", "CLASSIC"), c.saved) << "no game started, the save stays";
        }
        Dialog* shown = nullptr;
        for (Sprite* sprite : canvas()->getSprites())
            if (auto* open = dynamic_cast<Dialog*>(sprite))
                shown = open;
        EXPECT_EQ(shown ? shown->getName() : "", c.shownThen ? c.shownThen : "");
        if (shown && c.shownThen && std::string(c.dialog) != c.shownThen) {
            EXPECT_FALSE(shown->getCloseOnButton()) << "the title takes the start-game dialog away itself";
        }
        EXPECT_EQ(title->isIdle(), c.idle);
        EXPECT_TRUE(title->getTooltipManager()->isEnabled());
        EXPECT_EQ(playerConfig.currentPlayer(), "Ann");
        EXPECT_EQ(app->isQuitting() != 0, c.quits);
        EXPECT_EQ(shell.posts, c.quits ? std::vector<std::string>{"11035 0 0"} : std::vector<std::string>{});
    }
    // The program's end is posted to its own message queue; taken away here, it ends no later test's loop.
    MSG quit{};
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    ShellLink::install(nullptr);
    StatsManager::instance().prevSettings["CLASSIC"] = before;

    // Names match whatever their case.
    enterAs("Ann");
    Ref<Dialog> start = makeRef<Dialog>(0, 0, 10, 10);
    start->setName("dialog_start_game");
    Ref<ButtonBlit> cancel = makeRef<ButtonBlit>();
    cancel->setName("button_cancel");
    start->setResult(cancel.get());
    canvas()->addSprite(start.get());
    title->onDialogClosed(start.get());
    canvas()->removeObsolete();
    EXPECT_EQ(canvas()->indexOf(start.get()), -1);
}

// The mark stands beside the button of the mode whose game is saved, not always beside the first one.
TEST_F(TitleSceneTest, TheSavedGameMarkStandsBesideTheModeItMarks)
{
    enterAs("Ann");
    writeSave("ENDLESS", "Ann",
              "<SaveGame difficulty=\"EASY\" blockset=\"0\" isquattro=\"0\"><GameStats depth=\"3.5\"/></SaveGame>");
    writeSave("CLASSIC", "Ann", "<SaveGame difficulty=\"EASY\" blockset=\"0\" isquattro=\"0\" levelnr=\"2\"/>");
    BitmapSprite* icon = title->getSaveGameIcon();
    for (const char* mode : {"BUTTON_TITLE_ENDLESS", "BUTTON_TITLE_CLASSIC", "BUTTON_TITLE_ENDLESS"}) {
        SCOPED_TRACE(mode);
        auto* button = find<ButtonBlit>(mode);
        title->onEnter(button);
        EXPECT_EQ(icon->getAlpha(), 255);
        const int middle = icon->getAbsoluteY() + icon->getHeight() / 2;
        EXPECT_GE(middle, button->getAbsoluteY());
        EXPECT_LT(middle, button->getAbsoluteY() + button->getHeight());
        title->onLeave(button);
        EXPECT_EQ(icon->getAlpha(), 0);
    }
}

TEST_F(TitleSceneTest, TheChestShinesOnlyWithTreasuresAndADarkGlowMakesNoSparkle)
{
    enterAs("Ann");
    ASSERT_TRUE(title->getChestButton()->isEnabled());
    BitmapSprite* glow = title->getCurrentGlow();
    ASSERT_NE(glow, nullptr);
    const std::size_t sprites = canvas()->getSprites().size();
    auto sparkles = [&] {
        int n = 0;
        for (Sprite* sprite : canvas()->getSprites())
            n += sprite->getName() == "SPRITE_TREASURECHEST_SPARKLE" ? 1 : 0;
        return n;
    };

    // No treasures: neither glow shows, hovered or not, and nothing pulses.
    StatsManager::instance().distinctOwned = 0;
    EXPECT_EQ(title->getClosedGlow()->getAlpha(), 1);
    EXPECT_EQ(title->getOpenedGlow()->getAlpha(), 0);
    for (int frame = 0; frame < 200; ++frame)
        title->animateChest();
    EXPECT_EQ(glow->getAlpha(), 1) << "no treasures: no pulse";
    title->onEnter(title->getChestButton());
    EXPECT_EQ(title->getOpenedGlow()->getAlpha(), 1);
    EXPECT_EQ(title->getClosedGlow()->getAlpha(), 0);
    title->onLeave(title->getChestButton());
    EXPECT_EQ(title->getClosedGlow()->getAlpha(), 1);
    EXPECT_EQ(title->getOpenedGlow()->getAlpha(), 0);
    EXPECT_EQ(canvas()->getSprites().size(), sprites);

    // All treasures: the glow pulses between 255 / 1.8 and 255, and sparkles come.
    StatsManager::instance().distinctOwned = 24;
    Random::global().setSeed(7);
    int lowest = 255, highest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        title->animateChest();
        if (frame > 200) {
            lowest = std::min(lowest, glow->getAlpha());
            highest = std::max(highest, glow->getAlpha());
        }
    }
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(lowest, 141);
    EXPECT_GT(sparkles(), 0);

    // A glow whose mask is dark everywhere gives up looking for a lit point.
    MemorySurface* dark = makeMap(16, 16);
    std::memset(dark->pixels(), 0, 16 * 16);
    glow->setMask(dark);
    const int before = sparkles();
    for (int frame = 0; frame < 300; ++frame)
        title->animateChest();
    EXPECT_EQ(sparkles(), before);
}

// The title screen as a returning player first sees it, drawn headless, against the picture kept beside
// this file (QUARRYTIDE_UPDATE_GOLDEN=1 keeps what is drawn there instead, support/GoldenPicture.h).
TEST_F(TitleSceneTest, TheTitleScreenLooksAsKept)
{
    constexpr int kWidth = 640, kHeight = 480;
    enterAs("Ann");
    Surface* backBuffer = make32(kWidth, kHeight);
    canvas()->invalidateAll(true);
    canvas()->render(backBuffer);

    const std::filesystem::path kept =
        (std::filesystem::path(QUARRY_TESTS_DIR) / "frontend/screens") / "title_scene_golden.png";
    if (testsupport::renewingGoldenPictures()) {
        testsupport::renewGoldenPicture(kept.string(), testsupport::pictureFrom(kWidth, kHeight, [&](int x, int y) {
                                            return peek(backBuffer, x, y);
                                        }));
        return;
    }
    SurfaceDesc desc = sourceImageDesc();
    Ref<DirectDrawSurface> decoded = decodeImageFromFile(ResourceManager::getDirectDraw(), kept.string(), desc);
    ASSERT_NE(decoded, nullptr) << kept;
    DirectDrawSurface* golden = decoded.get();
    ASSERT_EQ(golden->getDesc().width, static_cast<std::uint32_t>(kWidth));
    ASSERT_EQ(golden->getDesc().height, static_cast<std::uint32_t>(kHeight));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((peek(backBuffer, x, y) & 0xFFFFFF) != (peek(golden, x, y) & 0xFFFFFF) && ++differing <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): drawn " << std::hex
                              << (peek(backBuffer, x, y) & 0xFFFFFF) << ", kept " << (peek(golden, x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
}

// The tips of the title keep clear of the game's name drawn in its background picture, where the layout
// says it stands: every pixel of the name's letters and their outline lies inside that rectangle. The
// sky above the quarry holds nothing else, and is one colour along each row.
TEST_F(TitleSceneTest, TheGamesNameInTheBackgroundLiesInsideItsRectangle)
{
    enterAs("Ann");
    SurfaceHolder* background = ResourceManager::getImage("IMAGE_TITLESCENE_BACKGROUND");
    ASSERT_NE(background, nullptr);
    Surface* picture = background->getSurface();
    ASSERT_NE(picture, nullptr);
    // The highest point of the hills under the sky.
    constexpr int kSkyHeight = 150;
    constexpr int kInkDistance = 40;
    const int width = static_cast<int>(picture->getDesc().width);
    int left = width, top = kSkyHeight, right = -1, bottom = -1;
    for (int y = 0; y < kSkyHeight; ++y) {
        const std::uint32_t sky = Surface::getPixel(picture, 0, y);
        for (int x = 0; x < width; ++x)
            if (testsupport::channelDistance(Surface::getPixel(picture, x, y) & 0xFFFFFF, sky & 0xFFFFFF) >
                kInkDistance) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    }
    ASSERT_GT(right, left) << "no name in the sky";
    const Rect& words = getResourceRect("RECT_TITLE_NAME_WORDS");
    std::ostringstream both;
    both << "the name from (" << left << ", " << top << ") to (" << right << ", " << bottom << "), the rectangle from ("
         << words.x << ", " << words.y << ") to (" << words.x + words.width << ", " << words.y + words.height << ")";
    EXPECT_LE(words.x, left) << both.str();
    EXPECT_LE(words.y, top) << both.str();
    EXPECT_GE(words.x + words.width, right) << both.str();
    EXPECT_GE(words.y + words.height, bottom) << both.str();
}

TEST_F(TitleSceneTest, AResultThatEnteredTheTablesShowsThemOnceBackFromTheGame)
{
    playerConfig.tree().setString("lastscoregame", "CLASSIC");
    playerConfig.tree().setInt("lastscorequattro", 0);
    playerConfig.tree().setInt("lastscorerank", 2);
    play->getSettings().mode = "CLASSIC";
    title->setPreviousScene(play);
    enterAs("Ann");
    title->onTransitionFinished();
    EXPECT_NE(find("DIALOG_HIGHSCORE"), nullptr);
    EXPECT_EQ(playerConfig.tree().getInt("lastscorerank"), 0);

    // Back from a game without a new place: no table.
    canvas()->removeSprite(find("DIALOG_HIGHSCORE"));
    canvas()->removeObsolete();
    app->switchScene(nullptr);
    title->setPreviousScene(play);
    enterAs("Ann");
    title->onTransitionFinished();
    EXPECT_EQ(find("DIALOG_HIGHSCORE"), nullptr);
}

// A saved game that is there but cannot be continued is told once when its mode is chosen, and kept
// aside beside it under its stored name with ".damaged" added (".damaged.2" beside an earlier one), never deleted
// with the new game that the start-game dialog then starts as usual.
TEST_F(TitleSceneTest, ADamagedSavedGameIsToldOnceAndKeptAsideForTheNewGame)
{
    enterAs("Ann");
    setXMLMessageHandler(recordFileMessage);
    const std::string plain =
        "<Root><SaveGame difficulty=\"HARD\" blockset=\"1\" isquattro=\"0\" levelnr=\"7\" score=\"1200\"/></Root>";
    const std::string game = scrambledText(plain);
    // The scrambling works byte by byte: one bit of the stored byte is one bit of the game's text, here
    // of the element's name.
    std::string flipped = game;
    flipped[plain.find("<SaveGame") + 1] ^= 0x01;
    auto withDifficulty = [](const std::string& difficulty) {
        return "<Root><SaveGame difficulty=\"" + difficulty + "\" levelnr=\"7\" score=\"1200\"/></Root>";
    };
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", game.substr(0, game.size() / 2)},
        {"one bit flipped", flipped},
        {"nested past any real game", scrambledText("<Root><SaveGame difficulty=\"HARD\" levelnr=\"7\">" + nested)},
        {"not XML at all", std::string("\x01\x02 plain words \xFF", 16)},
        {"empty", ""},
        {"without its game", scrambledText("<Root><Other levelnr=\"7\"/></Root>")},
        // Values the game cannot play: the field is built from the difficulty's level, so a difficulty
        // the data set has none for, even one that reads as a format, is never offered.
        {"a difficulty with one bit flipped", scrambledText(withDifficulty("NORMAM"))},
        {"a difficulty that reads as a format", scrambledText(withDifficulty("100%%"))},
        {"a difficulty that names a text", scrambledText(withDifficulty("START_SAVEGAME_DESCRIPTION_CLASSIC"))},
    };
    const std::string path = savedGameName("Ann", "CLASSIC");
    createFolderOf(path);
    const std::string stored = compat::hostPath(path + ".!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(stored + ".damaged", "an earlier damaged game");
        std::filesystem::remove(stored + ".damaged.2");
        testsupport::writeFile(stored, c.bytes);
        ASSERT_TRUE(savedGameExists("Ann", "CLASSIC"));
        fileMessages().clear();
        click("BUTTON_TITLE_CLASSIC");
        EXPECT_EQ(find("DIALOG_START_SAVEGAME_QUESTION"), nullptr);
        ASSERT_NE(find("DIALOG_START_GAME"), nullptr);
        ASSERT_EQ(fileMessages().size(), 1u);
        EXPECT_EQ(fileMessages()[0].first, "STRING_ERROR_READING_XML_HEADER");
        EXPECT_NE(fileMessages()[0].second.find("Ann_CLASSIC.sav"), std::string::npos) << fileMessages()[0].second;
        EXPECT_NE(fileMessages()[0].second.find("could not be read"), std::string::npos) << fileMessages()[0].second;
        // Kept beside the copy of an earlier damage, which stays as it was.
        EXPECT_EQ(testsupport::readFile(stored + ".damaged.2"), c.bytes);
        EXPECT_EQ(testsupport::readFile(stored + ".damaged"), "an earlier damaged game");
        EXPECT_FALSE(savedGameExists("Ann", "CLASSIC"));

        app->requested = nullptr;
        click("BUTTON_OK");
        EXPECT_EQ(app->requested, play);
        EXPECT_EQ(play->getSettings().continueSaved, 0);
        EXPECT_EQ(testsupport::readFile(stored + ".damaged.2"), c.bytes) << "the new game keeps it";
        EXPECT_EQ(fileMessages().size(), 1u);
        app->switchScene(nullptr);
        enterAs("Ann");
    }
}

// A saved game the player may not open (no read permission, or another user's file) is told when its
// mode is chosen, and the new game the player then starts neither deletes nor moves it. Run as an
// unprivileged user, for whom the permissions hold.
TEST_F(TitleSceneTest, ASavedGameThePlayerMayNotOpenIsToldAndKept)
{
    for (const testsupport::Closed closed : testsupport::kClosedKinds) {
        SCOPED_TRACE(testsupport::describe(closed));
        if (!testsupport::canClose(closed))
            continue;
        enterAs("Ann");
        const std::string path = savedGameName("Ann", "CLASSIC");
        createFolderOf(path);
        const std::string stored = compat::hostPath(path + ".!");
        const std::string game =
            scrambledText("<Root><SaveGame difficulty=\"HARD\" blockset=\"1\" isquattro=\"0\" levelnr=\"7\"/></Root>");
        testsupport::writeFile(stored, game);
        testsupport::giveToCaseUser(home.path());
        testsupport::closeToCaseUser(stored, closed);
        auto asUser = [&] {
            setXMLMessageHandler(recordFileMessage);
            fileMessages().clear();
            title->updateTexts();
            EXPECT_NE(find<ButtonBlit>("BUTTON_TITLE_CLASSIC")->getTooltip().find("(a saved game waits for you)"),
                      std::string::npos);
            click("BUTTON_TITLE_CLASSIC");
            EXPECT_EQ(find("DIALOG_START_SAVEGAME_QUESTION"), nullptr);
            ASSERT_NE(find("DIALOG_START_GAME"), nullptr);
            ASSERT_EQ(fileMessages().size(), 1u);
            EXPECT_EQ(fileMessages()[0].first, "STRING_ERROR_READING_XML_HEADER");
            EXPECT_NE(fileMessages()[0].second.find("Ann_CLASSIC.sav"), std::string::npos);
            click("BUTTON_OK");
            EXPECT_EQ(app->requested, play);
            EXPECT_TRUE(savedGameExists("Ann", "CLASSIC"));
            EXPECT_FALSE(std::filesystem::exists(stored + ".damaged"));
        };
        RUN_UNPRIVILEGED(asUser);
        EXPECT_EQ(testsupport::readFile(stored), game);
        EXPECT_FALSE(std::filesystem::exists(stored + ".damaged"));
        std::filesystem::remove(stored);
        app->switchScene(nullptr);
    }
}

namespace {

// A statistics file holding `taken` treasures, as the player's own record would be stored.
void writeTreasures(const std::string& player, int taken)
{
    TiXmlDocument document;
    document.Parse(("<Root><TreasureStats><Item treasureid=\"2\" aquirecount=\"" + std::to_string(taken) +
                    "\" dropcount=\"" + std::to_string(taken) + "\"/></TreasureStats></Root>")
                       .c_str());
    const std::string path = statisticsName(player);
    createFolderOf(path);
    ASSERT_TRUE(saveXMLDocument(document, path, "%s"));
}

// The treasures taken in the player's statistics file; -1 when the player has no file.
int treasuresIn(const std::string& player)
{
    const std::string path = statisticsName(player);
    if (!std::filesystem::exists(compat::hostPath(path) + ".!") && !std::filesystem::exists(compat::hostPath(path)))
        return -1;
    TiXmlDocument document;
    if (!loadXMLDocument(document, path, "%s", false) || document.RootElement() == nullptr)
        return -2;
    int taken = 0;
    const TiXmlElement* list = document.RootElement()->FirstChildElement("TreasureStats");
    for (const TiXmlElement* item = list ? list->FirstChildElement() : nullptr; item;
         item = item->NextSiblingElement()) {
        int count = 0;
        item->QueryIntAttribute("aquirecount", &count);
        taken += count;
    }
    return taken;
}

} // namespace

// Every way the player who plays changes or goes, driven as a player drives it: a statistics record is
// only ever written into the file of the player it belongs to. Deleting the player who plays and then
// choosing another (the name the list moved to, or one picked), a start without a current player (its
// player was deleted) and a known or a new name typed, a change to another known player and a new one
// added in the list: afterwards every remaining player's file holds that player's own treasures, the
// deleted player's file stays gone, and the record in play is the chosen player's.
TEST_F(TitleSceneTest, ChangingOrDeletingThePlayerKeepsEachPlayersTreasuresInTheirOwnFile)
{
    const std::map<std::string, int> stored = {{"ann", 3}, {"bob", 5}, {"cid", 7}};
    auto select = [this]() { return find<NameSelectDialog>("DIALOG_NAME_SELECT"); };
    auto openList = [this, select] {
        click("BUTTON_TITLE_CHANGENAME");
        ASSERT_NE(select(), nullptr);
    };
    auto pick = [this, select](const std::string& name) {
        ListBoxComponent* list = select()->getNameList();
        for (int i = 0; i < list->getItemCount(); ++i)
            if (list->getItem(i)->getText() == name)
                click(list->getItem(i));
        ASSERT_EQ(select()->getSelectedName(), name);
    };
    auto clearSelected = [this, select] {
        click(select()->getClearButton());
        click("BUTTON_YES");
        canvas()->update(0.02f, 20, 50.0f);
        canvas()->removeObsolete();
    };
    auto type = [this](const std::string& name) {
        auto* entry = find<NameEntryDialog>("DIALOG_NAME_ENTRY");
        ASSERT_NE(entry, nullptr);
        for (char c : name)
            canvas()->keyTyped(c);
        entry->tick();
        click(entry->getOkButton());
        canvas()->update(0.02f, 20, 50.0f);
        canvas()->removeObsolete();
    };
    auto ok = [this, select] {
        click(select()->getOkButton());
        canvas()->removeObsolete();
        ASSERT_EQ(select(), nullptr);
    };
    struct Case {
        const char* what;
        const char* playing; // empty: a start without a current player
        std::function<void()> drive;
        const char* chosen;
        std::map<std::string, int> after; // -1: no file
    };
    const Case cases[] = {
        {"the player who plays deleted, OK on the name the list moved to",
         "bob",
         [&] {
             openList();
             clearSelected();
             ASSERT_EQ(select()->getSelectedName(), "cid");
             ok();
         },
         "cid",
         {{"ann", 3}, {"bob", -1}, {"cid", 7}}},
        {"the player who plays deleted, another one picked",
         "bob",
         [&] {
             openList();
             clearSelected();
             pick("ann");
             ok();
         },
         "ann",
         {{"ann", 3}, {"bob", -1}, {"cid", 7}}},
        {"a start without a current player, a known name typed",
         "",
         [&] { type("cid"); },
         "cid",
         {{"ann", 3}, {"bob", 5}, {"cid", 7}}},
        {"a start without a current player, a new name typed",
         "",
         [&] { type("dan"); },
         "dan",
         {{"ann", 3}, {"bob", 5}, {"cid", 7}, {"dan", 0}}},
        {"another known player picked",
         "bob",
         [&] {
             openList();
             pick("ann");
             ok();
         },
         "ann",
         {{"ann", 3}, {"bob", 6}, {"cid", 7}}},
        {"a new player added in the list",
         "bob",
         [&] {
             openList();
             click(select()->getAddButton());
             type("dan");
             ASSERT_EQ(select()->getSelectedName(), "dan");
             ok();
         },
         "dan",
         {{"ann", 3}, {"bob", 6}, {"cid", 7}, {"dan", 0}}},
    };
    GameFieldServices::instance().install(playerConfig);
    StatsManager::instance().loadTreasureDescs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(home.path() / "quarrytide" / "data");
        playerConfig.setTree(std::make_unique<Properties>());
        for (const auto& [player, taken] : stored) {
            playerConfig.players().defineChild(player);
            writeTreasures(player, taken);
        }
        // The start: the configuration names who plays (nobody, after that player was deleted), and the
        // statistics are loaded for them.
        playerConfig.tree().setString("currentplayer", c.playing);
        StatsManager::instance().load();
        if (!std::string(c.playing).empty()) {
            ASSERT_EQ(StatsManager::instance().totalTaken, stored.at(c.playing));
            // One more treasure in play, not saved yet.
            StatsManager::instance().currentTreasure = 2;
            StatsManager::instance().acquireTreasure();
        }
        app->switchScene(title);
        c.drive();
        EXPECT_EQ(playerConfig.currentPlayer(), c.chosen);
        EXPECT_EQ(StatsManager::instance().totalTaken, c.after.at(c.chosen)) << "the record in play";
        // The game's next save, as progress or the exit makes it.
        StatsManager::instance().save();
        for (const auto& [player, taken] : c.after)
            EXPECT_EQ(treasuresIn(player), taken) << player;
        // Left as the next screen leaves it: its canvas cleared.
        app->switchScene(nullptr);
        canvas()->removeAll();
        canvas()->removeObsolete();
    }
    GameFieldServices::instance().uninstall();
}
