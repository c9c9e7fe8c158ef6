// `--help` and `--version`: answered on standard output with status 0 before the game starts anything
// (no window, no lock, no player's file), while every other argument starts the game as before.
#include "frontend/app/GameApp.h"
#include "frontend/app/entry/InfoOptions.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(InfoOptions, AnswersHelpOrVersionWhereverItStandsAndNothingElse)
{
    const std::string version = std::string("quarrytide ") + programVersion() + "\n";
    struct Case {
        Words arguments;
        bool answered;
        std::string printed;
    };
    const Case cases[] = {
        {{"quarrytide", "--help"}, true, usageText()},
        {{"quarrytide", "--version"}, true, version},
        {{"quarrytide", "/update", "--version"}, true, version},
        // The first of the two asked for is the one answered.
        {{"quarrytide", "--version", "--help"}, true, version},
        // The program's own path is no argument; anything else is the game's, read as before.
        {{"--help"}, false, ""},
        {{"quarrytide"}, false, ""},
        {{"quarrytide", "/update"}, false, ""},
        {{"quarrytide", "/1234", "/x", "/1", "/--help"}, false, ""},
        {{"quarrytide", "-h"}, false, ""},
        {{"quarrytide", "--HELP"}, false, ""},
        {{"quarrytide", "--help=all"}, false, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out, errors;
        const std::optional<int> status = answerInfoOption(c.arguments, out, errors);
        EXPECT_EQ(status.has_value(), c.answered) << c.arguments.back();
        EXPECT_EQ(status.value_or(0), 0) << c.arguments.back();
        EXPECT_EQ(out.str(), c.printed) << c.arguments.back();
        EXPECT_EQ(errors.str(), "") << c.arguments.back();
    }
}

TEST(InfoOptions, AnAnswerThatCannotBeWrittenIsToldAndFails)
{
    std::ostringstream out, errors;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(answerInfoOption({"quarrytide", "--version"}, out, errors), 1);
    EXPECT_EQ(errors.str(), "quarrytide: could not write the version.\n");
}

TEST(InfoOptions, TheVersionIsTheGamesOwn)
{
    GameApp game;
    EXPECT_EQ(game.getVersion(), programVersion());
}

TEST(InfoOptions, TheProgramAnswersWithoutStartingTheGame)
{
    for (const char* option : {"--help", "--version"}) {
        testsupport::TempDir home;
        // No display and no host asked for: had the game started, it would have run headless and
        // written the player's files into the home.
        testsupport::RunningProgram program(QUARRY_PROGRAM, home,
                                            {"HOME=" + home.path().string(), "QUARRYTIDE_HOST=headless"}, option);
        ASSERT_TRUE(program.started);
        ASSERT_EQ(program.waitForExit(30), 0) << option << ": " << testsupport::programOutput(home);
        const std::string printed = testsupport::readFile(home.file("stdout"));
        EXPECT_EQ(printed,
                  std::string(option) == "--help" ? usageText() : std::string("quarrytide ") + programVersion() + "\n");
        EXPECT_EQ(testsupport::readFile(home.file("stderr")), "") << option;
        // Nothing but the two files the test made for the program's output: no lock, no log, no registry.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (Words{"stderr", "stdout"})) << option;
    }
}

// A closed output, a full disk and a pipe whose reader has gone are each told, never a silent success
// nor a death by SIGPIPE: the answer comes before the game holds its standard streams on /dev/null.
TEST(InfoOptions, TheProgramTellsAnAnswerItCouldNotWrite)
{
    using testsupport::StandardOutput;
    for (StandardOutput output : {StandardOutput::Closed, StandardOutput::FullDisk, StandardOutput::CutPipe}) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(option) + " into output " + std::to_string(static_cast<int>(output)));
            testsupport::TempDir home;
            testsupport::RunningProgram program(
                QUARRY_PROGRAM, home, {"HOME=" + home.path().string(), "QUARRYTIDE_HOST=headless"}, option, output);
            ASSERT_TRUE(program.started);
            EXPECT_EQ(program.waitForExit(30), 1) << testsupport::programOutput(home);
            EXPECT_EQ(testsupport::readFile(home.file("stderr")),
                      std::string("quarrytide: could not write the ") +
                          (std::string(option) == "--help" ? "usage" : "version") + ".\n");
        }
    }
}

} // namespace
