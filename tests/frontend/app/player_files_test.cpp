// The program, started as a player starts it, with the player's files in the states a disk really
// leaves them: a configuration damaged into the wrong kinds of nodes, temporaries of writes killed
// halfway, a data folder that became read-only, a full file system. It starts, plays on and ends
// normally every time; what it could not save it tells on standard error (the headless message box).
#include "compat/win32/atomic_file.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/DataReaderFacade.h"
#include "runtime/streams/DataWriterFacade.h"
#include "support/TempDir.h"
#include "support/files/Unprivileged.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::waitFor;

// A configuration as the game writes it for Anna (current) and Bert, with one damage: the CLASSIC
// threes hold a number instead of their table.
void writeDamagedConfig(const std::filesystem::path& file)
{
    Properties config;
    config.setString("cfgversion", "1.1.0");
    config.setString("gameversion", "1.1.0");
    config.setString("currentplayer", "Anna");
    config.setInt("firstplay", 0);
    config.defineChild("players");
    config.getChild("players")->defineChild("Anna");
    config.getChild("players")->defineChild("Bert");
    config.defineChild("highscores");
    config.getChild("highscores")->defineChild("CLASSIC");
    config.getChild("highscores")->getChild("CLASSIC")->setInt("TRIPLE", 3);
    std::filesystem::create_directories(file.parent_path());
    DataWriterFacade writer(1);
    writer.open(file.string());
    config.write(writer);
    writer.close();
}

// Started: the settings are read, which marks the run as not yet ended cleanly.
bool started(const testsupport::TempDir& home)
{
    return waitFor(
        [&] { return readFile(home.file("registry")).find("\"shutdowncorrect\"=dword:00000000") != std::string::npos; },
        60);
}

TEST(PlayerFiles, ADamagedConfigurationAndKilledWritesLeaveTheGameWhole)
{
    testsupport::TempDir home;
    const std::filesystem::path data = home.path() / "quarrytide";
    writeDamagedConfig(data / "Quarrytide.cfg");
    const std::string marker = compat::kPartialMarker;
    std::filesystem::create_directories(data / "savegames");
    const std::filesystem::path stale[] = {data / ("Quarrytide.cfg" + marker + "Qw3rty"),
                                           data / "savegames" / ("Anna_CLASSIC.sav.!" + marker + "x1y2z3")};
    for (const auto& path : stale)
        testsupport::writeFile(path.string(), std::string(4096, 'x'));
    const std::filesystem::path foreign = data / "Quarrytide.cfg.backup";
    testsupport::writeFile(foreign.string(), "the player's own");

    testsupport::RunningProgram game(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(started(home)) << readFile(home.file("stderr"));
    EXPECT_EQ(game.waitForExit(2), -1) << "still running";
    for (const auto& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(foreign));
    ASSERT_EQ(0, kill(game.pid, SIGTERM));
    EXPECT_EQ(game.waitForExit(60), 0);

    // Both players and the current one are kept; the damaged table is a table again.
    Properties config;
    DataReaderFacade reader(1);
    reader.open((data / "Quarrytide.cfg").string());
    config.read(reader);
    reader.close();
    EXPECT_EQ(config.getString("currentplayer"), "Anna");
    ASSERT_NE(config.getChild("players"), nullptr);
    EXPECT_NE(config.getChild("players")->getChild("Anna"), nullptr);
    EXPECT_NE(config.getChild("players")->getChild("Bert"), nullptr);
    const Properties* triple = config.getChild("highscores")->getChild("CLASSIC")->getChild("TRIPLE");
    ASSERT_NE(triple, nullptr);
    EXPECT_EQ(triple->size(), 10u);
    EXPECT_EQ(readFile(home.file("stderr")), "");
}

// FIFOs in the places of the player's files: the configuration on a first start, the saved game and the
// statistics of a known player. The game meets each without waiting on it (at its start, at the title,
// at the end of loading and at the exit's saves), tells it, leaves it as it is, and ends on the first
// SIGTERM.
TEST(PlayerFiles, FifosInThePlayersFilesPlacesNeverHoldTheGame)
{
    const struct {
        const char* what;
        std::vector<std::string> fifos; // below the data folder
        std::string told;               // what the start tells on standard error
    } cases[] = {
        {"configuration", {"Quarrytide.cfg"}, "Your players and highscores could not be read"},
        {"saved game and statistics",
         {"savegames/Anna_CLASSIC.sav.!", "data/Anna.cfg.!"},
         "Your statistics and treasures could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir home;
        const std::filesystem::path data = home.path() / "quarrytide";
        writeDamagedConfig(data / "Quarrytide.cfg");
        std::vector<std::string> fifos;
        for (const std::string& name : c.fifos) {
            const std::filesystem::path fifo = data / name;
            std::filesystem::create_directories(fifo.parent_path());
            std::filesystem::remove(fifo);
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            fifos.push_back(fifo.string());
        }
        testsupport::RunningProgram game(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(game.started);
        const bool told = waitFor([&] { return readFile(home.file("stderr")).find(c.told) != std::string::npos; }, 30);
        EXPECT_TRUE(told) << readFile(home.file("stderr"));
        EXPECT_EQ(game.waitForExit(3), -1) << "the title is shown a while";
        ASSERT_EQ(0, kill(game.pid, SIGTERM));
        EXPECT_EQ(game.waitForExit(20), 0) << "held by a FIFO";
        for (const std::string& fifo : fifos)
            EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << fifo << " was replaced";
    }
}

// The data folder is its own small file system inside a mount namespace of the program alone: made
// read-only, or filled up, once the player's files are in it. Skipped where namespaces are not allowed.
class UnwritableDataFolder : public testing::TestWithParam<const char*> {};

TEST_P(UnwritableDataFolder, EveryFailedSaveIsToldOnceAndTheGameEndsNormally)
{
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespaces here";
    testsupport::TempDir home;
    const std::filesystem::path seed = home.path() / "seed";
    writeDamagedConfig(seed / "Quarrytide.cfg");
    const std::filesystem::path data = home.path() / "quarrytide";
    std::filesystem::create_directories(data);

    const std::string program = QUARRY_PROGRAM;
    const std::string readOnly = std::string(GetParam()) == "read-only" ? "1" : "";
    const std::string script = home.file("in-namespace.sh");
    testsupport::writeFile(script, "#!/bin/sh\n"
                                   "exec unshare -rm sh -c '\n"
                                   "  mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 97\n"
                                   "  cp -R \"$2/.\" \"$1/\" || exit 96\n"
                                   "  if [ -n \"$5\" ]; then mount -o remount,ro \"$1\" || exit 98\n"
                                   "  else cat /dev/zero > \"$1/filler\" 2>/dev/null; fi\n"
                                   "  cd \"$3\" && exec \"$4\"\n"
                                   "' sh \"" +
                                       data.string() + "\" \"" + seed.string() + "\" \"" +
                                       std::filesystem::path(program).parent_path().string() + "\" \"" + program +
                                       "\" \"" + readOnly + "\"\n");
    ::chmod(script.c_str(), 0755);

    testsupport::RunningProgram game(script, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(started(home)) << readFile(home.file("stderr"));
    ASSERT_EQ(0, kill(game.pid, SIGTERM));
    EXPECT_EQ(game.waitForExit(60), 0) << readFile(home.file("stderr"));

    // At exit the configuration could not be written: one box, and nothing else was to be saved.
    const std::string said = readFile(home.file("stderr"));
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
            ++n;
        return n;
    };
    const std::string box = "Message box \"Quarrytide - a file could not be written\": ";
    EXPECT_EQ(count(box), 1u) << said;
    EXPECT_EQ(count(box + "Your players and highscores could not be saved to "), 1u) << said;
    // The box is all the terminal hears: a data folder no lock file can be made in is noted in the log.
    EXPECT_EQ(count("\n"), 1u) << said;
}

INSTANTIATE_TEST_SUITE_P(Disk, UnwritableDataFolder, testing::Values("read-only", "full"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "full" ? "Full" : "ReadOnly";
                         });

// The options live in the registry file. One the player cannot write (a file the player may not read,
// kept as it is; a folder in its place, told as what stands in the way, not as a disk without room) is
// told once as the game ends, with the reason and the file, while the game can still tell it; a run that
// loses the options in silence would lose a full-screen choice.
TEST(PlayerFiles, SettingsThatCannotBeSavedAreToldOnceAsTheGameEnds)
{
    struct Case {
        const char* name;
        void (*spoil)(const std::string& registry);
        const char* why; // what the box says after the file's name
    } cases[] = {
        {"mode 000", [](const std::string& registry) { ::chmod(registry.c_str(), 0); },
         ": that file could not be read"},
        {"a folder in its place",
         [](const std::string& registry) {
             std::filesystem::remove(registry);
             std::filesystem::create_directory(registry);
         },
         ": a folder, or something else that is not a file, stands where the settings file should be."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir home;
        ::chmod(home.path().c_str(), 0755);
        const std::string registry = home.file("registry");
        testsupport::writeFile(registry, "; Quarrytide registry.\n");
        // Removed by the game once it runs with its messages in place: the sign that it has started.
        const std::filesystem::path stale =
            home.path() / "quarrytide" / ("Quarrytide.cfg" + std::string(compat::kPartialMarker) + "Qw3rty");
        std::filesystem::create_directories(stale.parent_path());
        testsupport::writeFile(stale.string(), "left over");
        ASSERT_TRUE(std::filesystem::exists(stale));
        testsupport::giveToCaseUser(home.path());
        c.spoil(registry);
        auto asUser = [&] {
            testsupport::RunningProgram game(QUARRY_PROGRAM, home,
                                             {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
            ASSERT_TRUE(game.started);
            ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(stale); }, 60)) << readFile(home.file("stderr"));
            ASSERT_EQ(0, kill(game.pid, SIGTERM));
            EXPECT_EQ(game.waitForExit(60), 0) << readFile(home.file("stderr"));
            const std::string said = readFile(home.file("stderr"));
            const std::string box = "Message box \"Quarrytide - a file could not be written\": ";
            EXPECT_EQ(said.find(box), said.rfind(box)) << "told more than once: " << said;
            EXPECT_NE(said.find(box + "Your settings were not saved to " + registry + c.why), std::string::npos)
                << said;
            EXPECT_EQ(said.find("disk has room"), std::string::npos) << said;
        };
        RUN_UNPRIVILEGED(asUser);
        ::chmod(registry.c_str(), 0600);
    }
}

} // namespace
