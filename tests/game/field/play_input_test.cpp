// The answers of the in-game dialogs and the dialogs the field builds itself: which event each answer
// sends, which dialog follows it, and what stays on the canvas.
#include "FieldFixture.h"

#include "game/field/ScoreHandOver.h"
#include "game/stats/PlayerFiles.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <fstream>

namespace {

using fieldtest::FieldFixture;
using fieldtest::RecordingServices;
using fieldtest::TestPlayScene;

// The hand-over cases use this answer to choose between the update-scores question and the
// single-player dialog. The recorded calls are inherited, so posts can still be counted.
class GuestServices : public RecordingServices {
public:
    bool isGuest() override { return guest; }
    bool guest = false;
};

// The field with its dialog slots in reach.
class DialogScene : public TestPlayScene {
public:
    using TestPlayScene::TestPlayScene;
    using PlayScene::openDialogSprite;
    using PlayScene::statsDialog;
};

// Every test here runs the field against GuestServices rather than the fixture's own services. The
// ScoreHandOver singleton is reset on the way in and on the way out, so pending state, score and
// result never carry over into the next test.
class PlayInputTest : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        // The guest services share the fixture's save directory, so anything the field saves lands
        // where the fixture expects.
        guest.saveDirectory = services.saveDirectory;
        FieldServices::install(&guest);
        ScoreHandOver::instance().reset();
    }
    void TearDown() override
    {
        ScoreHandOver::instance().reset();
        FieldFixture::TearDown();
    }

    // Builds a playing field with one full bottom row and puts it on the canvas.
    DialogScene* dialogScene()
    {
        Ref<DialogScene> field = makeRef<DialogScene>(&settings);
        scene = field;
        fill("......\n......\n......\n......\nRGBYPR");
        canvas->addSprite(field.get());
        PlaySceneProbe(*field).setPhase(PlayPhase::Playing);
        // Events recorded while the field was set up are dropped, so each case compares only what
        // its own answer sends.
        field->events.clear();
        return field.get();
    }

    // A plain dialog of the name, shown by the field as its open dialog.
    Dialog* showAnswerable(DialogScene* field, const std::string& name)
    {
        auto* dialog = keep(makeRef<Dialog>(0, 0, 100, 80));
        dialog->setName(name);
        // The field, not the dialog, decides whether the answered dialog goes.
        dialog->setCloseOnButton(false);
        // With the slot and the listener both set, the dialog looks to the field like one it
        // opened itself. Answering it therefore reaches the field's own dialog handling.
        field->openDialogSprite.reset(dialog);
        dialog->setListener(field);
        canvas->addSprite(dialog);
        frame();
        return dialog;
    }

    // An empty name stands for no open dialog, which is how the tables write "none".
    static std::string openName(DialogScene* field)
    {
        return field->getOpenDialog() ? field->getOpenDialog()->getName() : "";
    }

    GuestServices guest;
};

TEST_F(PlayInputTest, TheScoreHandOverDialogsLeadFromOneToTheNext)
{
    // Pending, score, isGuest and result set up the hand-over for a row. Events, follows,
    // answeredLeaves and posts are what the answer must produce.
    struct Case {
        const char* dialog;
        const char* button;
        bool pending;
        int score;
        bool isGuest;
        int result;
        std::vector<PlayEvent> events;
        const char* follows; // the dialog shown next, "" for none
        bool answeredLeaves; // the answered dialog leaves the canvas
        std::vector<std::string> posts;
    };
    const PlayEvent closed = PlayEvent::DialogClosed;
    // For example, HIGHSCORE_STATS answered OK with a hand-over pending and score 120 for a
    // non-guest sends no event. It opens UPDATE_SCORES, takes the answered dialog off the canvas
    // and records "post 21024". The same answer with score 0 only sends DialogClosed and leaves
    // the answered dialog where it is.
    const Case cases[] = {
        {"DIALOG_HIGHSCORE_STATS", "BUTTON_OK", true, 0, false, 0, {closed}, "", false, {}},
        {"DIALOG_HIGHSCORE_STATS", "BUTTON_OK", true, 120, false, 0, {}, "DIALOG_UPDATE_SCORES", true, {"post 21024"}},
        {"DIALOG_HIGHSCORE_STATS", "BUTTON_OK", true, 120, true, 0, {}, "DIALOG_SINGLE_PLAYER", true, {}},
        {"DIALOG_UPDATE_SCORES", "BUTTON_YES", true, 120, false, 0, {}, "DIALOG_WAITING", true, {"post 21025"}},
        {"DIALOG_UPDATE_SCORES", "BUTTON_NO", true, 120, false, 0, {closed}, "", true, {"post 21025"}},
        {"DIALOG_UPDATE_SCORES", "BUTTON_NO", false, 120, false, 0, {closed}, "", false, {"post 21025"}},
        {"DIALOG_SINGLE_PLAYER", "BUTTON_OK", true, 120, true, 0, {closed}, "", true, {}},
        {"DIALOG_WAITING", "BUTTON_OK", true, 120, false, 1, {}, "DIALOG_UPDATE_SUCCESS", true, {}},
        {"DIALOG_WAITING", "BUTTON_OK", true, 120, false, 2, {}, "DIALOG_UPDATEA_FAIL", true, {}},
        {"DIALOG_WAITING", "BUTTON_OK", true, 120, false, 0, {}, "", true, {}},
        {"DIALOG_UPDATE_SUCCESS", "BUTTON_OK", true, 120, false, 1, {closed}, "", true, {}},
        {"DIALOG_UPDATEA_FAIL", "BUTTON_OK", false, 120, false, 2, {closed}, "", false, {}},
        // A statistics dialog of the mode gives way to the question only while a hand-over is due.
        {"DIALOG_LEVEL_STATS", "BUTTON_OK", true, 120, false, 0, {}, "DIALOG_UPDATE_SCORES", false, {"post 21024"}},
        {"DIALOG_LEVEL_STATS", "BUTTON_OK", false, 120, false, 0, {closed}, "", false, {}},
        {"DIALOG_LEVEL_STATS", "BUTTON_OK", true, 0, false, 0, {closed}, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.button + " pending " + std::to_string(c.pending) + " score " +
                     std::to_string(c.score) + " result " + std::to_string(c.result));
        DialogScene* field = dialogScene();
        ScoreHandOver& handOver = ScoreHandOver::instance();
        // The singleton outlives each row, so it is reset before this row's pending flag and
        // result are set.
        handOver.reset();
        handOver.setPending(c.pending);
        // The field hands its shown score over every frame.
        PlaySceneProbe(*field).setShownScore(c.score);
        handOver.setResult(c.result);
        guest.guest = c.isGuest;
        guest.calls.clear();
        Dialog* answered = showAnswerable(field, c.dialog);
        auto* stats = keep(makeRef<Dialog>(0, 0, 50, 50));
        field->statsDialog.reset(stats);
        canvas->addSprite(stats);

        answer(answered, c.button);
        // The hand-over, once started, moves on in the field's frames.
        const int uploadState = handOver.getState();
        frame();
        EXPECT_EQ(field->events, c.events);
        EXPECT_EQ(openName(field), c.follows);
        if (*c.follows) {
            EXPECT_EQ(field->getOpenDialog()->getCanvas(), canvas) << "the next dialog is shown";
            EXPECT_EQ(dynamic_cast<Dialog*>(field->getOpenDialog())->getListener(), field);
        }
        EXPECT_EQ(answered->getCanvas() == nullptr, c.answeredLeaves);
        // This holds in every row, including rows where the answered dialog stays on the canvas.
        EXPECT_EQ(answered->getListener(), nullptr) << "the field no longer hears the answered dialog";
        // The answer requests the hand-over; its exchange has begun by the end of the frame.
        EXPECT_EQ(uploadState, std::string(c.follows) == "DIALOG_WAITING" ? 1 : 0);
        EXPECT_EQ(handOver.getState(), std::string(c.follows) == "DIALOG_WAITING" ? 2 : 0);
        if (std::string(c.follows) == "DIALOG_WAITING") {
            EXPECT_EQ(handOver.getWaitingDialog(), field->getOpenDialog()) << "the exchange tells the waiting dialog";
        }
        std::vector<std::string> posts;
        // Only calls that start with "post " are compared; every other recorded call is ignored.
        for (const std::string& call : guest.calls)
            if (call.compare(0, 5, "post ") == 0)
                posts.push_back(call);
        EXPECT_EQ(posts, c.posts);
        // True only for the pending, nonzero-score LEVEL_STATS row, the one where the question
        // follows.
        const bool statsReplaced = std::string(c.dialog) == "DIALOG_LEVEL_STATS" && *c.follows;
        EXPECT_EQ(field->statsDialog == nullptr, statsReplaced);
        EXPECT_EQ(stats->getCanvas() == nullptr, statsReplaced);

        // Everything is taken off the canvas and the field's input is unregistered, so the next
        // row builds a fresh field.
        canvas->removeAll();
        frame();
        field->unregisterInput();
        scene = nullptr;
    }
}

// These calls go straight to onDialogClosed, with no button pressed.
TEST_F(PlayInputTest, TheMenuAndTheQuestionAnsweredWithoutAButtonChangeNothing)
{
    for (const char* name : {"DIALOG_INGAME_MENU", "DIALOG_UPDATE_SCORES"}) {
        SCOPED_TRACE(name);
        DialogScene* field = dialogScene();
        // A pending hand-over and a nonzero score are in place, so only the missing button
        // explains why no post follows.
        ScoreHandOver::instance().setPending(true);
        PlaySceneProbe(*field).setShownScore(50);
        guest.calls.clear();
        Dialog* answered = showAnswerable(field, name);
        field->onDialogClosed(answered);
        EXPECT_TRUE(field->events.empty());
        EXPECT_EQ(field->getOpenDialog(), answered);
        EXPECT_EQ(guest.count("post"), 0);
        canvas->removeAll();
        frame();
        field->unregisterInput();
        scene = nullptr;
    }
}

TEST_F(PlayInputTest, GivingUpAGameKeepsThePlayersStatisticsFile)
{
    // Points the statistics path into the test's directory under a fixed player name.
    struct Files : PlayerFiles {
        std::string getCurrentPlayer() const override { return "tester"; }
        std::string statisticsPath(const std::string& player) const override { return root + player; }
        std::string root;
    } files;
    files.root = dir.file("");
    PlayerFiles* before = stats().getPlayerFiles();
    stats().setPlayerFiles(&files);
    const std::string path = stats().statsFilePath();
    ASSERT_FALSE(path.empty());
    // The real file and its ".!" companion both hold "kept"; after the game is given up, both must
    // still read that way.
    for (const std::string& file : {path, path + ".!"})
        std::ofstream(file) << "kept";

    DialogScene* field = dialogScene();
    // Pause opens the in-game menu. Answering it BUTTON_NO leaves the game with the save state
    // Lost.
    field->sendEvent(PlayEvent::Pause);
    ASSERT_EQ(field->getPhase(), PlayPhase::Menu);
    answer(field->getOpenDialog(), "BUTTON_NO");
    EXPECT_EQ(field->getPhase(), PlayPhase::Leave);
    EXPECT_EQ(field->getSaveState(), SaveState::Lost);
    for (const std::string& file : {path, path + ".!"}) {
        std::ifstream in(file);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "kept") << file;
    }
    stats().setPlayerFiles(before);
}

// Each kind is built into the open-dialog slot without being put on the canvas. Only UpdateScores
// records "post 21024".
TEST_F(PlayInputTest, TheFieldBuildsItsDialogsWithoutShowingThem)
{
    struct Kind {
        PlayDialog kind;
        const char* name;
        int posts;
    };
    const Kind kinds[] = {
        {PlayDialog::UpdateScores, "DIALOG_UPDATE_SCORES", 1},
        {PlayDialog::SinglePlayer, "DIALOG_SINGLE_PLAYER", 0},
        {PlayDialog::Waiting, "DIALOG_WAITING", 0},
        {PlayDialog::UpdateSuccess, "DIALOG_UPDATE_SUCCESS", 0},
        {PlayDialog::UpdateFail, "DIALOG_UPDATEA_FAIL", 0},
    };
    DialogScene* field = dialogScene();
    // The hand-over's score is set before any dialog is built.
    ScoreHandOver::instance().setScore(4321);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        guest.calls.clear();
        PlaySceneProbe(*field).openDialog(k.kind);
        ASSERT_NE(field->getOpenDialog(), nullptr);
        EXPECT_EQ(field->getOpenDialog()->getName(), k.name);
        EXPECT_EQ(field->getOpenDialog()->getCanvas(), nullptr) << "built, not shown";
        EXPECT_EQ(guest.count("post 21024"), k.posts);
        // A message dialog lets go of its parts when it leaves a canvas, so each is shown and taken
        // down again, as the field does with every dialog it builds.
        canvas->addSprite(field->getOpenDialog());
        frame();
        canvas->removeSprite(field->getOpenDialog());
        frame();
    }
    // A kind the field does not build leaves the open dialog as it was.
    Sprite* last = field->getOpenDialog();
    // After the loop above, the open dialog is the UpdateFail one; none of these casts may replace
    // it.
    for (int kind : {0, 1, 3, 5, 11, -4})
        PlaySceneProbe(*field).openDialog(static_cast<PlayDialog>(kind));
    EXPECT_EQ(field->getOpenDialog(), last);
}

} // namespace
