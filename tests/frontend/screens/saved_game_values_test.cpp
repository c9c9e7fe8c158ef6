// A saved game whose values the game cannot play is damaged: the title tells it once, keeps it aside
// under its damaged name and offers a new game, whichever value it is (absent, empty, an unknown word,
// out of range). One the game can play is offered and taken up on "Yes". The whole program runs
// headless as the player drives it; every case goes on, none ends it.
#include "support/program/WholeGameHeadless.h"

#include "compat/win32/path.h"
#include "compat/win32/system/notify/messagebox.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

// Each mode's real saved game is kept as XML text in saved, filled once by saveAGameOf. Every case
// re-parses that text, so it starts from an unchanged copy with only its own attribute altered.
class SavedGameValues : public testsupport::WholeGameHeadless {
protected:
    // Every save here belongs to the player "Ann", the name entered at the start of the test.
    std::string savePath(const std::string& mode) const { return savedGameName("Ann", mode); }

    // A game of the mode as the game saves it when the player leaves the field.
    void saveAGameOf(const std::string& mode)
    {
        // The save is made by the program itself from a running game, then read back and printed
        // to text. restartProgram then brings the next step back to a freshly started title.
        ASSERT_NO_FATAL_FAILURE(startGame(mode));
        auto* play = dynamic_cast<GameScene*>(app->getCurrentScene());
        ASSERT_NE(play, nullptr);
        play->storeGame();
        TiXmlDocument document;
        ASSERT_TRUE(loadXMLDocument(document, savePath(mode), "%s", true));
        TiXmlPrinter printer;
        document.Accept(&printer);
        saved[mode] = printer.Str();
        ASSERT_NO_FATAL_FAILURE(restartProgram());
    }

    std::map<std::string, std::string> saved;
};

TEST_F(SavedGameValues, AGameTheFieldCannotPlayIsToldAndKeptAsideAndAPlayableOneIsTakenUp)
{
    // The name is entered first so the saves are written under the same player that savePath
    // names.
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    ASSERT_NO_FATAL_FAILURE(saveAGameOf("CLASSIC"));
    ASSERT_NO_FATAL_FAILURE(saveAGameOf("ENDLESS"));

    struct Case {
        const char* mode;
        const char* element; // "SaveGame" or its child "GameStats"
        const char* attribute;
        const char* value; // null: the attribute is taken out
        bool playable;
    };
    // The cases follow a few rules. A required value that is absent, empty, an unknown word or out
    // of range makes the game unplayable. blockset accepts 2 but rejects 3. blockset and isquattro
    // may be absent. Values such as isgameinprogress, levelypos and minecartgoldamount do not stop
    // a game from being taken up.
    const Case cases[] = {
        {"CLASSIC", "SaveGame", "difficulty", nullptr, false},
        {"CLASSIC", "SaveGame", "difficulty", "", false},
        {"CLASSIC", "SaveGame", "difficulty", "NORMAM", false},
        {"CLASSIC", "SaveGame", "difficulty", "NORMAL", true},
        {"CLASSIC", "SaveGame", "levelnr", nullptr, false},
        {"CLASSIC", "SaveGame", "levelnr", "seven", false},
        {"CLASSIC", "SaveGame", "levelnr", "0", false},
        {"CLASSIC", "SaveGame", "score", nullptr, false},
        {"CLASSIC", "SaveGame", "score", "", false},
        {"CLASSIC", "SaveGame", "score", "-5", false},
        {"CLASSIC", "SaveGame", "blockset", "blue", false},
        {"CLASSIC", "SaveGame", "blockset", "-1", false},
        {"CLASSIC", "SaveGame", "blockset", "3", false}, // the data set has three
        {"CLASSIC", "SaveGame", "blockset", "2", true},
        {"CLASSIC", "SaveGame", "blockset", nullptr, true},
        {"CLASSIC", "SaveGame", "isquattro", "2", false},
        {"CLASSIC", "SaveGame", "isquattro", "yes", false},
        {"CLASSIC", "SaveGame", "isquattro", nullptr, true},
        {"CLASSIC", "SaveGame", "isgameinprogress", "maybe", true},
        {"CLASSIC", "SaveGame", "isgameinprogress", nullptr, true},
        {"ENDLESS", "SaveGame", "difficulty", "HARDER", false},
        {"ENDLESS", "SaveGame", "difficulty", nullptr, false},
        {"ENDLESS", "SaveGame", "score", "lots", false},
        {"ENDLESS", "GameStats", "depth", nullptr, false},
        {"ENDLESS", "GameStats", "depth", "deep", false},
        {"ENDLESS", "GameStats", "depth", "-1", false},
        {"ENDLESS", "GameStats", "depth", "inf", false},
        {"ENDLESS", "SaveGame", "levelypos", "high", true},
        {"ENDLESS", "SaveGame", "minecartgoldamount", "-40", true},
        {"ENDLESS", "SaveGame", "difficulty", "HARD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.attribute + "=" +
                     (c.value ? "\"" + std::string(c.value) + "\"" : "absent"));
        const std::string path = savePath(c.mode);
        const std::string stored = compat::hostPath(storedTwin(path));
        // Any damaged copy left by an earlier case is removed, so the comparison below sees only
        // this case's copy.
        std::filesystem::remove(damagedName(stored));
        TiXmlDocument document;
        document.Parse(saved[c.mode].c_str());
        TiXmlElement* save = document.RootElement()->FirstChildElement("SaveGame");
        ASSERT_NE(save, nullptr);
        TiXmlElement* element = std::string(c.element) == "SaveGame" ? save : save->FirstChildElement(c.element);
        ASSERT_NE(element, nullptr);
        // The playable branch checks for this score, which tells a taken-up game apart from a new
        // one.
        save->SetAttribute("score", 4321); // a new game starts from 0
        if (c.value != nullptr)
            element->SetAttribute(c.attribute, c.value);
        else
            element->RemoveAttribute(c.attribute);
        // The stored bytes are read right after saving so the copy kept aside can be compared with
        // them byte for byte.
        ASSERT_TRUE(saveXMLDocument(document, path, "%s"));
        const std::string bytes = testsupport::readFile(stored);
        // Boxes shown earlier are drained, so the count below holds only this click's boxes.
        compat::testing::takeShownMessageBoxes();

        click(std::string("BUTTON_TITLE_") + c.mode);
        // An unplayable game must bring exactly one box naming the stored file. The original must
        // be gone and its copy kept unchanged. CANCEL then returns to the title, and the loop goes
        // on without a restart.
        if (!c.playable) {
            EXPECT_EQ(dialogNamed("DIALOG_START_SAVEGAME_QUESTION"), nullptr);
            EXPECT_NE(dialogNamed("DIALOG_START_GAME"), nullptr) << "a new game is offered";
            const auto boxes = compat::testing::takeShownMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find("could not be read"), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find(stored), std::string::npos) << boxes[0].text;
            EXPECT_FALSE(std::filesystem::exists(stored));
            EXPECT_EQ(testsupport::readFile(damagedName(stored)), bytes) << "kept aside as it was";
            click("BUTTON_CANCEL");
            EXPECT_TRUE(sceneReady("SCENE_TITLE"));
            continue;
        }
        // A playable game is offered and taken up with YES. The test waits for the play scene and
        // the Playing phase, then restarts so the next case begins at the title.
        ASSERT_NE(dialogNamed("DIALOG_START_SAVEGAME_QUESTION"), nullptr) << "the game is offered";
        click("BUTTON_YES", 0);
        ASSERT_TRUE(runUntil([&] { return sceneReady("SCENE_PLAY"); }, 1000));
        ASSERT_NE(field(), nullptr);
        ASSERT_TRUE(runUntil([&] { return field()->getPhase() == PlayPhase::Playing; }, 1500));
        EXPECT_EQ(field()->getScore(), 4321) << "taken up, not a new game";
        EXPECT_TRUE(compat::testing::takeShownMessageBoxes().empty());
        EXPECT_FALSE(std::filesystem::exists(damagedName(stored)));
        ASSERT_NO_FATAL_FAILURE(restartProgram());
    }
}

} // namespace
