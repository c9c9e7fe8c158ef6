// A failed load or save of the player's files reaches the player as a message box with the caption of
// the failure's kind, shown on the game's own thread, once for a file whose saves keep failing; the game
// goes on.
#include "compat/win32/atomic_file.h"
#include "compat/win32/path.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/window/userdata.h"
#include "frontend/app/FileMessages.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/GameFieldServices.h"
#include "frontend/app/PlayerConfig.h"
#include "frontend/app/StaleTemporaries.h"
#include "frontend/scores/Highscores.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/DebugLog.h"
#include "runtime/Ref.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/DataWriterFacade.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "support/TempDir.h"
#include "support/files/FifoInPlace.h"
#include "support/files/FullDisk.h"
#include "support/files/RegistryFiles.h"
#include "support/files/Unprivileged.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kProperties = R"xml(<String id="STRING_ERROR_READING_XML_HEADER">Read failed</String>
<String id="STRING_ERROR_WRITING_XML_HEADER">Write failed</String>
<String id="STRING_ERROR_WRITING_STATS_TEXT">Statistics not saved to %s.</String>
<String id="STRING_ERROR_WRITING_CONFIG_TEXT">Players not saved to %s.</String>
<String id="STRING_ERROR_NOT_WRITING_CONFIG_TEXT">Players not written over at %s, which was not read.</String>
<String id="STRING_ERROR_NOT_WRITING_DAMAGED_CONFIG_TEXT">Players not written over at %s, which is damaged and stayed.</String>
<String id="STRING_ERROR_READING_CONFIG_TEXT">Players unreadable at %s.</String>
<String id="STRING_ERROR_DAMAGED_CONFIG_TEXT">Players damaged, kept as %s.</String>
<String id="STRING_ERROR_DAMAGED_CONFIG_IN_PLACE_TEXT">Players damaged, left in place at %s.</String>
<String id="STRING_ERROR_WRITING_SETTINGS_TEXT">Settings not saved to %s.</String>
<String id="STRING_ERROR_FULL_SETTINGS_TEXT">Settings full at %s.</String>
<String id="STRING_ERROR_NOT_A_SETTINGS_FILE_TEXT">Settings blocked by what is not a file at %s.</String>
)xml";

void writeRegistry(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::writeFile(path, text);
}

class FileMessages : public testing::Test {
protected:
    void SetUp() override
    {
        previousDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        std::filesystem::create_directories(dir.path() / "quarrytide");
        store = makeRef<PropertyManager>(nullptr);
        store->parse((std::string("<?xml version=\"1.0\"?>\n<Properties xsi:noNamespaceSchemaLocation=\"") +
                      PropertyManager::kSchemaLocation +
                      "\" version=\"1.0\" language=\"en\" country=\"US\" lookandfeel=\"NORMAL\">\n" + kProperties +
                      "</Properties>\n")
                         .c_str());
        LayoutDocument::setPropertyStore(store.get());
        installFileMessages();
        compat::testing::takeShownMessageBoxes();
    }
    void TearDown() override
    {
        uninstallFileMessages();
        LayoutDocument::setPropertyStore(nullptr);
        store.reset();
        playerConfig.setTree(nullptr);
        if (previousDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }

    static TiXmlDocument document()
    {
        TiXmlDocument doc;
        TiXmlElement root("Root");
        root.SetAttribute("score", "123456789012345678901234567890");
        doc.InsertEndChild(root);
        return doc;
    }

    // Loads the configuration, which must start the game as on a first run; the boxes it showed.
    std::vector<compat::testing::ShownMessageBox> loadAsOnAFirstRun()
    {
        playerConfig.setTree(std::make_unique<Properties>());
        playerConfig.load();
        EXPECT_EQ(playerConfig.tree().getInt("firstplay"), 1);
        EXPECT_EQ(playerConfig.currentPlayer(), "");
        return compat::testing::takeShownMessageBoxes();
    }

    testsupport::TempDir dir;
    std::string previousDataHome;
    Ref<PropertyManager> store;
    PlayerConfig playerConfig{Highscores::instance()};
};

// The boxes name the file the game really writes or reads, with "/" only: a saved game is stored
// scrambled, under its name + ".!", in the player's folder that the game's backslashed paths lead to.
TEST_F(FileMessages, AFailedSaveOrLoadShowsOneBoxWithItsCaption)
{
    std::filesystem::create_directories(dir.path() / "quarrytide" / "savegames");
    const std::string path = compat::userDataPath("savegames\\Ann_Lee_CLASSIC.sav");
    const std::string shown = (dir.path() / "quarrytide" / "savegames" / "Ann_Lee_CLASSIC.sav").string();
    {
        testsupport::FullDisk full;
        EXPECT_FALSE(saveXMLDocument(document(), path, "The game could not be saved to %s."));
    }
    TiXmlDocument read;
    EXPECT_FALSE(loadXMLDocument(read, path + "-missing", "The saved game %s could not be read.", true));

    const auto boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "The game could not be saved to " + shown + ".!.");
    EXPECT_EQ(boxes[0].caption, "Write failed");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes[1].text, "The saved game " + shown + "-missing could not be read.");
    EXPECT_EQ(boxes[1].caption, "Read failed");
    // Nothing of the failed write stays behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "quarrytide" / "savegames"));
}

TEST_F(FileMessages, AMessageFromAnotherThreadWaitsForTheGamesNextFrame)
{
    GameApp game;
    std::thread worker([] { reportXMLMessage("Worker: %s", "a.sav", "STRING_ERROR_WRITING_XML_HEADER"); });
    worker.join();
    EXPECT_TRUE(compat::testing::takeShownMessageBoxes().empty());
    game.tick();
    const auto boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Worker: a.sav");
    EXPECT_EQ(boxes[0].caption, "Write failed");
    game.tick();
    EXPECT_TRUE(compat::testing::takeShownMessageBoxes().empty());
}

// The configuration and the statistics on a full disk, saved again and again as a long session does:
// each file's failure is told once, and once more only after a save of it has worked in between; every
// attempt is one line of the log. The old files stay.
TEST_F(FileMessages, EachFileThatCannotBeSavedIsToldOnceUntilItIsSavedAgain)
{
    GameFieldServices::instance().install(playerConfig);
    playerConfig.setTree(std::make_unique<Properties>());
    playerConfig.load();
    playerConfig.selectPlayer("Anna");
    const std::string config = compat::hostPath(PlayerConfig::path());
    const std::string stats = compat::hostPath(StatsManager::instance().statsFilePath()) + ".!";
    const std::string before = testsupport::readFile(config);
    compat::testing::takeShownMessageBoxes();
    const auto lines = [](const std::string& text) {
        const std::string& log = DebugLog::instance().getText();
        int n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    const int loggedBefore = lines("Players not saved to ");
    const auto failThreeTimes = [this] {
        testsupport::FullDisk full;
        for (int attempt = 0; attempt < 3; ++attempt) {
            StatsManager::instance().dirty = true;
            EXPECT_FALSE(playerConfig.save());
            EXPECT_FALSE(StatsManager::instance().save());
        }
    };
    failThreeTimes();
    auto boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Players not saved to " + config + ".");
    EXPECT_EQ(boxes[0].caption, "Write failed");
    EXPECT_EQ(boxes[1].text, "Statistics not saved to " + stats + ".");
    EXPECT_EQ(lines("Players not saved to "), loggedBefore + 3);
    EXPECT_EQ(testsupport::readFile(config), before);

    // The configuration is saved once; only its next failure is told again.
    EXPECT_TRUE(playerConfig.save());
    failThreeTimes();
    GameFieldServices::instance().uninstall();
    boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Players not saved to " + config + ".");
}

// A configuration file that is there but the user may not read (no read permission, or another user's
// file) holds players and highscores the game never saw: the game starts as on a first run, tells it
// once, and never writes over the file; the refused write is told once. Run as an unprivileged user,
// for whom the permissions hold.
TEST_F(FileMessages, AConfigurationThatCannotBeReadIsToldAndNeverWrittenOver)
{
    const std::string config = compat::hostPath(PlayerConfig::path());
    for (const testsupport::Closed closed : testsupport::kClosedKinds) {
        SCOPED_TRACE(testsupport::describe(closed));
        if (!testsupport::canClose(closed))
            continue;
        {
            Properties kept;
            kept.setString("cfgversion", "1.1.0");
            kept.setString("currentplayer", "Anna");
            kept.defineChild("players");
            kept.getChild("players")->defineChild("Anna");
            DataWriterFacade writer(1);
            writer.open(config);
            kept.write(writer);
            writer.close();
        }
        const std::string before = testsupport::readFile(config);
        testsupport::giveToCaseUser(dir.path());
        testsupport::closeToCaseUser(config, closed);
        auto asUser = [&] {
            GameFieldServices::instance().install(playerConfig);
            auto boxes = loadAsOnAFirstRun();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Read failed");
            EXPECT_EQ(boxes[0].text, "Players unreadable at " + config + ".");

            // The first player's name, a game's end, the exit: each write is refused, told the first time.
            playerConfig.selectPlayer("Bert");
            EXPECT_FALSE(playerConfig.save());
            EXPECT_FALSE(playerConfig.save());
            // Made readable by the player while the game runs, it still holds what the game never read.
            if (closed == testsupport::Closed::ModeNone) {
                EXPECT_EQ(::chmod(config.c_str(), 0600), 0);
                EXPECT_FALSE(playerConfig.save());
            }
            GameFieldServices::instance().uninstall();
            boxes = compat::testing::takeShownMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Write failed");
            EXPECT_EQ(boxes[0].text, "Players not written over at " + config + ", which was not read.");
        };
        RUN_UNPRIVILEGED(asUser);
        ::chmod(config.c_str(), 0600);
        EXPECT_EQ(testsupport::readFile(config), before);
        std::filesystem::remove(config);
    }
}

// A configuration that is read but damaged (a flipped bit, a file of zeros, a size no configuration
// reaches) holds every player and highscore: it is kept aside under its damaged name and told once, and
// the game starts as on a first run and saves its new first player beside it.
TEST_F(FileMessages, ADamagedConfigurationIsKeptAsideAndTold)
{
    const std::string config = compat::hostPath(PlayerConfig::path());
    {
        Properties kept;
        kept.setString("cfgversion", "1.1.0");
        kept.setString("currentplayer", "Anna");
        DataWriterFacade writer(1);
        writer.open(config);
        kept.write(writer);
        writer.close();
    }
    std::string flipped = testsupport::readFile(config);
    const std::size_t version = flipped.find("1.1.0");
    ASSERT_NE(version, std::string::npos);
    flipped[version + 4] ^= 1; // "1.1.0" becomes "1.1.1"
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t size; // grown to this size with zeros, without writing them
    } cases[] = {
        {"a flipped bit in its version", flipped, 0},
        {"a file of zeros", std::string(4096, '\0'), 0},
        {"a gigabyte of zeros", "", std::uint64_t{1} << 30},
    };
    GameFieldServices::instance().install(playerConfig);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(config, c.bytes);
        if (c.size > 0) {
            ASSERT_EQ(::truncate(config.c_str(), static_cast<off_t>(c.size)), 0);
        }
        const std::uint64_t size = std::filesystem::file_size(config);
        const std::string damaged = damagedName(config);
        std::filesystem::remove(damaged);

        auto boxes = loadAsOnAFirstRun();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Read failed");
        EXPECT_EQ(boxes[0].text, "Players damaged, kept as " + damaged + ".");
        EXPECT_FALSE(std::filesystem::exists(config));
        ASSERT_TRUE(std::filesystem::exists(damaged));
        EXPECT_EQ(std::filesystem::file_size(damaged), size);
        if (c.size == 0) {
            EXPECT_EQ(testsupport::readFile(damaged), c.bytes);
        }

        playerConfig.selectPlayer("Bert");
        EXPECT_TRUE(playerConfig.save());
        EXPECT_TRUE(compat::testing::takeShownMessageBoxes().empty());
        EXPECT_TRUE(std::filesystem::exists(config));
        EXPECT_EQ(std::filesystem::file_size(damaged), size);
    }
    GameFieldServices::instance().uninstall();
}

// The game keeps a thousand copies of a damaged configuration, and no more: with the first 999 names
// taken, the file goes to the last one and is told as kept there; damaged once more, it has nowhere to
// go, so it is left where it is, told as such (not as kept under a name it never got), and never
// written over, while every earlier copy stays as it was.
TEST_F(FileMessages, TheThousandthCopyIsTheLastAndPastItTheFileStaysUnwritten)
{
    const std::string config = compat::hostPath(PlayerConfig::path());
    const std::string damaged = damagedName(config);
    testsupport::writeFile(damaged, "");
    for (int copy = 2; copy <= 999; ++copy)
        testsupport::writeFile(damaged + "." + std::to_string(copy), "");
    const std::string zeros(4096, '\0');
    GameFieldServices::instance().install(playerConfig);

    testsupport::writeFile(config, zeros);
    auto boxes = loadAsOnAFirstRun();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Players damaged, kept as " + damaged + ".1000.");
    EXPECT_EQ(testsupport::readFile(damaged + ".1000"), zeros);
    EXPECT_FALSE(std::filesystem::exists(config));
    playerConfig.selectPlayer("Bert");
    EXPECT_TRUE(playerConfig.save());

    const std::string again(2048, '\0');
    testsupport::writeFile(config, again);
    boxes = loadAsOnAFirstRun();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Read failed");
    EXPECT_EQ(boxes[0].text, "Players damaged, left in place at " + config + ".");
    EXPECT_FALSE(std::filesystem::exists(damaged + ".1001"));
    playerConfig.selectPlayer("Bert");
    EXPECT_FALSE(playerConfig.save());
    GameFieldServices::instance().uninstall();
    boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Players not written over at " + config + ", which is damaged and stayed.");
    EXPECT_EQ(testsupport::readFile(config), again);
    EXPECT_EQ(testsupport::readFile(damaged + ".1000"), zeros);
    EXPECT_EQ(testsupport::readFile(damaged + ".999"), "");
}

// A damaged configuration in a folder the user may not write cannot be moved aside: it is told as left
// where it is, never as kept under a damaged name, and the game does not write over it. Run as an
// unprivileged user, for whom the folder's mode holds.
TEST_F(FileMessages, ADamagedConfigurationInAReadOnlyFolderIsToldAsLeftWhereItIs)
{
    const std::string config = compat::hostPath(PlayerConfig::path());
    const std::string zeros(4096, '\0');
    testsupport::writeFile(config, zeros);
    testsupport::giveToCaseUser(dir.path());
    const std::filesystem::path folder = std::filesystem::path(config).parent_path();
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    auto asUser = [&] {
        GameFieldServices::instance().install(playerConfig);
        auto boxes = loadAsOnAFirstRun();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Read failed");
        EXPECT_EQ(boxes[0].text, "Players damaged, left in place at " + config + ".");
        playerConfig.selectPlayer("Bert");
        EXPECT_FALSE(playerConfig.save());
        GameFieldServices::instance().uninstall();
    };
    RUN_UNPRIVILEGED(asUser);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(testsupport::readFile(config), zeros);
    EXPECT_FALSE(std::filesystem::exists(damagedName(config)));
}

// A FIFO in the configuration's place is met without waiting on it, and told and left as a file the
// player may not open is.
TEST_F(FileMessages, AFifoInTheConfigurationsPlaceIsToldAndLeftWithoutWaiting)
{
    const std::string config = compat::hostPath(PlayerConfig::path());
    ASSERT_TRUE(testsupport::makeFifo(config));
    GameFieldServices::instance().install(playerConfig);
    const bool ended = testsupport::endsWithoutWaiting({config}, [&] {
        EXPECT_TRUE(loadAsOnAFirstRun().empty()) << "told at the game's next frame";
        playerConfig.selectPlayer("Bert");
        EXPECT_FALSE(playerConfig.save());
    });
    GameFieldServices::instance().uninstall();
    ASSERT_TRUE(ended) << "a FIFO held the game";
    showWaitingFileMessages(); // told from the bounded thread, shown at the game's next frame
    const auto boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Players unreadable at " + config + ".");
    EXPECT_EQ(boxes[1].text, "Players not written over at " + config + ", which was not read.");
    EXPECT_TRUE(std::filesystem::is_fifo(config));
    EXPECT_FALSE(std::filesystem::exists(damagedName(config)));
}

// The settings live in the registry, below the game's layers: a change that cannot be written is told
// as the player's files are, once however many changes fail, with the registry file's full path and the
// true reason. Only a write the disk or the folder refused asks the player to look at those: a file with
// no room left for the settings is told as full, whatever room the disk has, and a folder where the file
// should be is told as standing in its way.
TEST_F(FileMessages, SettingsThatCannotBeSavedAreToldOnceWithTheirReason)
{
    struct Restore {
        std::filesystem::path folder = std::filesystem::current_path();
        ~Restore() { std::filesystem::current_path(folder); }
    } restore;
    std::filesystem::current_path(dir.path());
    std::optional<testsupport::FullDisk> fullDisk;
    const struct Case {
        const char* what;
        std::string registry; // as the environment names it
        std::function<void(const std::string&)> spoil;
        const char* told;
    } cases[] = {
        {"a folder in the file's place", (dir.path() / "config" / "registry").string(),
         [](const std::string& registry) { std::filesystem::create_directories(registry); },
         "Settings blocked by what is not a file at "},
        {"a full disk", (dir.path() / "disk" / "registry").string(), [&](const std::string&) { fullDisk.emplace(); },
         "Settings not saved to "},
        {"a file with no room left", (dir.path() / "full" / "registry").string(),
         [](const std::string& registry) { writeRegistry(registry, testsupport::fullRegistryText()); },
         "Settings full at "},
        {"a full file named from the working folder", "relative/registry",
         [](const std::string& registry) { writeRegistry(registry, testsupport::fullRegistryText()); },
         "Settings full at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        compat::testing::setRegistryFile(c.registry);
        c.spoil(c.registry);
        for (DWORD volume : {10u, 20u, 30u}) {
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_WRITE, &key), ERROR_SUCCESS);
            EXPECT_EQ(RegSetValueExA(key, "musicvolume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&volume), 4),
                      ERROR_CANTWRITE);
            RegCloseKey(key);
        }
        fullDisk.reset();
        compat::testing::setRegistryFile("");
        const auto boxes = compat::testing::takeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.told + std::filesystem::absolute(c.registry).string() + ".");
        EXPECT_EQ(boxes[0].caption, "Write failed");
    }
}

// Runs the real program with `text` as its settings file until it runs with its file messages in place,
// then ends it as a player's signal does: what it said on standard error, and the file as it left it.
struct SettingsRun {
    std::string said;
    std::string file;
    // How many times `text` stands in what it said.
    int count(const std::string& text) const
    {
        int n = 0;
        for (auto at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
            ++n;
        return n;
    }
};
SettingsRun runWithSettingsFile(const std::string& text)
{
    testsupport::TempDir home;
    const std::string registry = home.file("registry");
    writeRegistry(registry, text);
    // Removed by the game once it runs with its messages in place: the sign that it has started.
    const std::filesystem::path stale =
        home.path() / "quarrytide" / ("Quarrytide.cfg" + std::string(compat::kPartialMarker) + "Qw3rty");
    std::filesystem::create_directories(stale.parent_path());
    testsupport::writeFile(stale.string(), "left over");
    testsupport::RunningProgram game(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    EXPECT_TRUE(game.started);
    if (!game.started)
        return {};
    EXPECT_TRUE(testsupport::waitFor([&] { return !std::filesystem::exists(stale); }, 60))
        << testsupport::readFile(home.file("stderr"));
    EXPECT_EQ(0, kill(game.pid, SIGTERM));
    EXPECT_EQ(game.waitForExit(60), 0) << testsupport::readFile(home.file("stderr"));
    std::string said = testsupport::readFile(home.file("stderr"));
    // The file's name as the run named it, so that the text compares alike from run to run.
    for (auto at = said.find(registry); at != std::string::npos; at = said.find(registry, at))
        said.replace(at, registry.size(), "REGISTRY");
    return {said, testsupport::readFile(registry)};
}

const char* const kFullBox =
    "Message box \"Quarrytide - a file could not be written\": Your settings were not saved to REGISTRY: that "
    "file is full.";

// The real program with a settings file that has no room left for what the game stores: one another
// program filled to the brim, and one made by hand just under the limit that reads whole but that the game
// would write longer (a shorter first comment, no line end after its last line). Every option it stores
// is refused and nothing read is dropped to make room: the file stays byte for byte, the terminal hears of
// it once, and the player's box names the file and its true reason.
TEST(SettingsFile, OneWithNoRoomLeftIsToldOnceAsFullByTheRunningGame)
{
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"filled by another program", testsupport::fullRegistryText()},
        {"made by hand and read whole", testsupport::handMadeRegistryText()},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        const SettingsRun run = runWithSettingsFile(file.text);
        EXPECT_EQ(run.count("Registry file REGISTRY "), 1) << run.said;
        EXPECT_EQ(run.count("Registry file REGISTRY is full: "), 1) << run.said;
        EXPECT_EQ(run.count("Message box \"Quarrytide - a file could not be written\": "), 1) << run.said;
        EXPECT_EQ(run.count(kFullBox), 1) << run.said;
        EXPECT_EQ(run.count("disk has room"), 0) << run.said;
        EXPECT_TRUE(run.file == file.text) << "the file did not stay byte for byte";
    }
}

// The real program's first start with a settings file it wrote, with less room left than its first change
// takes: its installation key (59 bytes with the blank line before it) with that key's first value (18).
// With 48 bytes of room, less than its own key's line; 49, exactly that line; 58 and 59, up to what the
// installation key's line takes, no change fits whole, and none is written in part, not a key on its own
// either: the file stays byte for byte, the terminal hears of it once, and the player sees one box. With
// room for exactly that first change it is written whole, and every later one is refused and told once.
TEST(SettingsFile, TheGamesFirstStartWritesAWholeChangeOrNothing)
{
    const std::string firstChange = "\n[HKEY_CURRENT_USER\\Software\\Vantrel\\games\\4107\\zevuzuded]\n"
                                    "\"version\"=\"1.1.0\"\n";
    ASSERT_EQ(firstChange.size(), 77u);
    for (const std::size_t room : {48u, 49u, 58u, 59u, 77u}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        const std::string text = testsupport::fullRegistryText(room);
        ASSERT_EQ(text.size(), compat::kRegistryFileLimit - room);
        const SettingsRun run = runWithSettingsFile(text);
        EXPECT_EQ(run.count("Registry file REGISTRY "), 1) << run.said;
        EXPECT_EQ(run.count("Registry file REGISTRY is full: "), 1) << run.said;
        EXPECT_EQ(run.count("Message box \"Quarrytide - a file could not be written\": "), 1) << run.said;
        EXPECT_EQ(run.count(kFullBox), 1) << run.said;
        if (room < firstChange.size()) {
            EXPECT_TRUE(run.file == text) << "the file did not stay byte for byte; it grew by "
                                          << static_cast<long long>(run.file.size() - text.size());
        } else {
            EXPECT_EQ(run.file.size(), compat::kRegistryFileLimit);
            EXPECT_TRUE(run.file == text + firstChange) << "the first change was not written whole, alone";
        }
    }
}

// Only names of the writer's exact form are taken: a marker then six letters or digits, after a name.
TEST(StaleTemporaries, OnlyTheGamesOwnLeftoversBesideThePlayersFilesGo)
{
    testsupport::TempDir home;
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const std::filesystem::path data = home.path() / "quarrytide";
    std::filesystem::create_directories(data / "savegames");
    std::filesystem::create_directories(data / "data");
    std::filesystem::create_directories(data / "other");
    const std::string marker = compat::kPartialMarker;
    const std::filesystem::path stale[] = {
        data / ("Quarrytide.cfg" + marker + "a1B2c3"),
        data / "savegames" / ("Anna_CLASSIC.sav.!" + marker + "ZZZZZZ"),
        data / "data" / ("Anna.cfg.!" + marker + "000000"),
    };
    const std::filesystem::path others[] = {
        data / "Quarrytide.cfg",
        data / "Quarrytide.cfg.a1B2c3",                    // the old form: not recognisably ours
        data / (marker + "a1B2c3"),                        // no file name before the marker
        data / ("notes" + marker + "a1B2c"),               // five characters
        data / ("notes" + marker + "a1B2c34"),             // seven
        data / ("notes" + marker + "a1B-c3"),              // not a letter or digit
        data / "other" / ("Anna.cfg" + marker + "a1B2c3"), // not beside the player's files
    };
    for (const auto& path : stale)
        testsupport::writeFile(path.string(), "left over");
    for (const auto& path : others)
        testsupport::writeFile(path.string(), "keep");
    std::filesystem::create_directory(data / ("folder" + marker + "a1B2c3"));

    EXPECT_EQ(removeStaleTemporaries(), 3);
    for (const auto& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : others)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::is_directory(data / ("folder" + marker + "a1B2c3")));

    // The writer's own temporaries have that form, and a finished write leaves none.
    compat::ReplacingFile file;
    ASSERT_TRUE(file.open((data / "Quarrytide.cfg").string(), "wb"));
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        found = found || compat::isPartialFileName(entry.path().filename().string());
    EXPECT_TRUE(found);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(removeStaleTemporaries(), 0);

    if (kept.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
}

} // namespace
