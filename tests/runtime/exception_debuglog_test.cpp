#include "runtime/DebugLog.h"
#include "runtime/GameException.h"

#include "support/TempDir.h"
#include "support/files/FullDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(GameTextException, FormatsOneArgumentAndCopiesOwnText)
{
    GameTextException original(0, "Invalid color value: %s\n", "x");
    EXPECT_STREQ(original.getText(), "Invalid color value: x\n");
    EXPECT_EQ(original.getCode(), 0);

    GameTextException copy(original);
    EXPECT_STREQ(copy.getText(), original.getText());
    EXPECT_NE(copy.getText(), original.getText());

    try {
        throw GameTextException(0, "ERROR reading properties\n");
    } catch (const GameException& caught) {
        EXPECT_STREQ(dynamic_cast<const GameTextException&>(caught).getText(), "ERROR reading properties\n");
    }
}

TEST(DebugLog, KeepsTextInMemoryAndWritesNoFileByDefault)
{
    testsupport::TempDir dir(true);
    DebugLog log;
    log.setDebuggerOutput(false);
    log.log("a\n");
    EXPECT_EQ(log.getText(), "a\n");
    EXPECT_FALSE(std::filesystem::exists("game.log"));
}

TEST(DebugLog, KeepsABoundedTailOfALongRun)
{
    DebugLog log;
    log.setDebuggerOutput(false);
    const std::string line(1000, 'x');
    for (std::size_t written = 0; written < 3 * DebugLog::kKeptText; written += line.size() + 1)
        log.log(line + "\n");
    log.log("last words\n");
    EXPECT_LE(log.getText().size(), DebugLog::kKeptText);
    EXPECT_GE(log.getText().size(), DebugLog::kKeptText / 2);
    const std::string tail = "\nlast words\n";
    EXPECT_EQ(log.getText().substr(log.getText().size() - tail.size()), tail);
}

TEST(DebugLog, FirstWriteAfterStartTruncatesThenAppendsUntilClosed)
{
    testsupport::TempDir dir(true);
    testsupport::writeFile("game.log", "old run\n");
    DebugLog log;
    log.setDebuggerOutput(false);
    log.setTruncateOnOpen(true);
    log.setFileOutput(true);
    log.log("first\n");
    EXPECT_EQ(testsupport::readFile("game.log"), "first\n");
    log.log("second\n");
    EXPECT_EQ(testsupport::readFile("game.log"), "first\nsecond\n");
    log.close();
    log.log("after close\n");
    EXPECT_EQ(testsupport::readFile("game.log"), "first\nsecond\n");
    EXPECT_EQ(log.getText(), "first\nsecond\nafter close\n");
}

// Appended to run after run, the log never grows without bound: at the limit it becomes the one older
// copy (replacing the copy before it, and never written through a link in that copy's place), and the
// next text starts a new log. Below the limit it is appended to; far past it (a log no run of ours grew,
// such as one of a gibibyte) it is emptied, so that no copy of it keeps the disk full.
TEST(DebugLog, ALogAtItsLimitIsMovedAsideAndBegunAfresh)
{
    const struct {
        const char* what;
        long long size;
        bool linkAtOlderCopy;
        bool movedAside;
    } cases[] = {
        {"below the limit", DebugLog::kFileLimit - 100, false, false},
        {"at the limit", DebugLog::kFileLimit, false, true},
        {"far past the limit, emptied rather than kept", 3 * DebugLog::kFileLimit, false, false},
        {"a link where the older copy goes", DebugLog::kFileLimit, true, true},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir(true);
        const std::string old(static_cast<std::size_t>(c.size), 'o');
        testsupport::writeFile("game.log", old);
        const std::string victim = dir.file("victim");
        testsupport::writeFile(victim, "precious\n");
        if (c.linkAtOlderCopy)
            std::filesystem::create_symlink(victim, "game.log.1");
        else
            testsupport::writeFile("game.log.1", "older run\n");
        DebugLog log;
        log.setDebuggerOutput(false);
        log.setFileOutput(true);
        log.log("new run\n");
        log.log("more\n");
        if (c.movedAside) {
            EXPECT_EQ(testsupport::readFile("game.log"), "new run\nmore\n") << c.what;
            EXPECT_FALSE(std::filesystem::is_symlink("game.log.1")) << c.what;
            EXPECT_TRUE(testsupport::readFile("game.log.1") == old) << c.what;
        } else {
            EXPECT_EQ(std::filesystem::file_size("game.log"),
                      (c.size < DebugLog::kFileLimit ? old.size() : 0) + std::string("new run\nmore\n").size())
                << c.what;
            EXPECT_EQ(testsupport::readFile("game.log.1"), "older run\n") << c.what;
        }
        EXPECT_EQ(testsupport::readFile(victim), "precious\n") << c.what;
    }
}

// A link in the log's place would send the log into whatever file it names: the victim keeps its text,
// and the log goes into a plain file of its own, emptied at the start and appended to afterwards.
TEST(DebugLog, NeverWritesThroughALink)
{
    struct Case {
        const char* what;
        void (*make)(const std::string& victim);
    } cases[] = {
        {"symbolic link", [](const std::string& victim) { std::filesystem::create_symlink(victim, "game.log"); }},
        {"dangling symbolic link",
         [](const std::string& victim) { std::filesystem::create_symlink(victim + "-new", "game.log"); }},
        {"hard link", [](const std::string& victim) { std::filesystem::create_hard_link(victim, "game.log"); }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir(true);
        const std::string victim = dir.file("victim");
        testsupport::writeFile(victim, "precious\n");
        c.make(victim);
        DebugLog log;
        log.setDebuggerOutput(false);
        log.setTruncateOnOpen(true);
        log.setFileOutput(true);
        log.log("first\n");
        log.log("second\n");
        EXPECT_EQ(testsupport::readFile(victim), "precious\n") << c.what;
        EXPECT_FALSE(std::filesystem::exists(victim + "-new")) << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink("game.log")) << c.what;
        EXPECT_EQ(std::filesystem::hard_link_count("game.log"), 1u) << c.what;
        EXPECT_EQ(testsupport::readFile("game.log"), "first\nsecond\n") << c.what;
    }
}

// Something in the log's place that is no file gets nothing, and the game neither waits nor stops:
// a pipe nobody reads would otherwise hold the first write for good.
TEST(DebugLog, AFolderOrPipeInTheLogsPlaceGetsNothing)
{
    for (bool pipe : {false, true}) {
        testsupport::TempDir dir(true);
        if (pipe)
            ASSERT_EQ(mkfifo("game.log", 0600), 0);
        else
            std::filesystem::create_directory("game.log");
        DebugLog log;
        log.setDebuggerOutput(false);
        log.setTruncateOnOpen(true);
        log.setFileOutput(true);
        log.log("lost\n");
        EXPECT_EQ(log.getText(), "lost\n");
        EXPECT_EQ(std::filesystem::is_fifo("game.log"), pipe);
        EXPECT_EQ(std::filesystem::is_directory("game.log"), !pipe);
    }
}

// On a full disk the log is not left behind empty, whether it was new or emptied for the run; one that
// holds earlier lines keeps them.
TEST(DebugLog, AFullDiskLeavesNoEmptyLog)
{
    for (bool truncate : {false, true}) {
        testsupport::TempDir dir(true);
        if (truncate)
            testsupport::writeFile("game.log", "old run\n");
        DebugLog log;
        log.setDebuggerOutput(false);
        log.setTruncateOnOpen(truncate);
        log.setFileOutput(true);
        {
            testsupport::FullDisk full(0);
            log.log("lost\n");
        }
        EXPECT_FALSE(std::filesystem::exists("game.log")) << (truncate ? "emptied" : "new");

        testsupport::writeFile("game.log", "kept\n");
        {
            testsupport::FullDisk full(0);
            log.log("lost\n");
        }
        EXPECT_EQ(testsupport::readFile("game.log"), "kept\n");
    }
}
