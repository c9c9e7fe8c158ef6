// "quarrytide /update" runs only the update check. Without a desktop no dialog could ever be answered,
// so the check runs at once, as the dialog's "Check now" runs it, its outcome is printed on standard
// output in a line or two, and the program ends: 0, or 1 when the check did not work. With or without a
// desktop, a termination signal ends it at once with the usual status. The update address is a server of
// the test's own, given in the installation script of a run directory of the test's own.
#include "services/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/program/OwnRunDirectory.h"
#include "support/program/RunningProgram.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using services::testing::LoopbackServer;
using testsupport::readFile;
using testsupport::waitFor;

constexpr int kServerLifetimeMs = 120 * 1000;

// The installation script naming `url` for the update check, with a package budget of an hour, which
// no run here reaches: a run takes as many packages as a check may.
std::string setupFor(const std::string& url)
{
    std::string script = testsupport::OwnRunDirectory::setupWithUpdateUrl(QUARRY_PROGRAM, url);
    const std::string budget = "\"adminseconds\"=dword:";
    const std::size_t at = script.find(budget);
    if (at != std::string::npos)
        script.replace(at + budget.size(), 8, "00000e10");
    return script;
}

// The program in a run directory whose installation script names `url` for the update check. The
// packages it fetches are kept in the home's own cache, so no run finds another's.
class UpdateRun {
public:
    UpdateRun(const testsupport::TempDir& home, const std::string& url, std::vector<std::string> settings)
        : run(QUARRY_PROGRAM, home.path() / "run", {{"setup.reg", setupFor(url)}}),
          program(run.program(), home, withCache(home, std::move(settings)), "/update")
    {
    }
    static std::filesystem::path packages(const testsupport::TempDir& home)
    {
        return home.path() / "cache" / "quarrytide" / "ads";
    }
    testsupport::OwnRunDirectory run;
    testsupport::RunningProgram program;

private:
    static std::vector<std::string> withCache(const testsupport::TempDir& home, std::vector<std::string> settings)
    {
        settings.push_back("XDG_CACHE_HOME=" + (home.path() / "cache").string());
        return settings;
    }
};

// A whole package's archive: its start page alone.
std::string wholePackageArchive(const std::filesystem::path& scratch)
{
    zipFile zip = zipOpen64(scratch.c_str(), APPEND_STATUS_CREATE);
    zipOpenNewFileInZip64(zip, "index.html", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, "<html/>", 7);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    return readFile(scratch.string());
}

std::string updateReply(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

struct Case {
    const char* name;
    std::string body; // empty: nothing listens at the address
    std::string printed;
    int status;
    int failedPackages = 0; // each told in one line on standard error
};

const char* const kFailed = "The check did not work. Please check your Internet connection and try again.\n";

const Case kCases[] = {
    {"NoUpdate", "CheckDownloadableUpdate\nfalse\n1.1.0\n0\n", "You have the newest version.\n", 0},
    // The version and the description as the server sent them, except the control characters: a server
    // does not get to send escape sequences to the player's terminal.
    {"UpdateOffered", "CheckDownloadableUpdate\nTRUE\n2.0\x1b[2J\n2\nFaster drills\a\nNew \x1b]0;gems\n0\n",
     "A new version of the game is ready: 2.0 [2J\nFaster drills \nNew  ]0;gems\n"
     "Download: http://www.quarrytide.invalid/download?s=4115&g=1\n",
     0},
    {"WrongMarker", "checkdownloadableupdate\nfalse\n1.1.0\n0\n", kFailed, 1},
    {"CutShort", "CheckDownloadableUpdate\ntrue\n2.0\n", kFailed, 1},
    {"NothingListens", "", kFailed, 1},
    // A server offering hundreds of packages that cannot be fetched: a bounded number are tried, each
    // failure one line on standard error.
    {"ManyPackagesThatFail",
     [] {
         std::string body = "CheckDownloadableUpdate\nfalse\n1.1.0\n999\n";
         for (int id = 1; id <= 999; ++id)
             body += std::to_string(id) + "\n1\nhttp://127.0.0.1:1/" + std::to_string(id) + ".zip\n";
         return body;
     }(),
     "You have the newest version.\n", 0, 16},
};

// The lines of so many packages that could not be fetched.
std::string failureLines(int packages)
{
    std::string lines;
    for (int i = 0; i < packages; ++i)
        lines += "Exception on update (E3)!\n";
    return lines;
}

// Cases print as their names in test listings.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class UpdateRunWithoutADesktop : public ::testing::TestWithParam<Case> {};

TEST_P(UpdateRunWithoutADesktop, PrintsTheOutcomeAndEnds)
{
    const Case& c = GetParam();
    testsupport::TempDir home;
    std::unique_ptr<LoopbackServer> server;
    std::string url;
    if (!c.body.empty()) {
        server = std::make_unique<LoopbackServer>(updateReply(c.body), LoopbackServer::Mode::Reply, kServerLifetimeMs);
        url = server->url("/check");
    } else {
        int listener = -1;
        const int port = services::testing::listenOnLoopback(listener);
        ::close(listener);
        url = "http://127.0.0.1:" + std::to_string(port) + "/check";
    }
    UpdateRun update(home, url, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(update.program.started);
    EXPECT_EQ(update.program.waitForExit(60), c.status) << readFile(home.file("stderr"));
    EXPECT_EQ(readFile(home.file("stdout")), c.printed);
    // Standard error holds only the failed packages' own lines, one for each package a run may take.
    EXPECT_EQ(readFile(home.file("stderr")), failureLines(c.failedPackages));
    if (server) {
        ASSERT_EQ(server->requests().size(), 1u);
        EXPECT_EQ(server->requests()[0].rfind("GET /check?", 0), 0u) << server->requests()[0];
    }
    // The check date is stored as the dialog stores it; no part of the game ran.
    const std::string settings = readFile(home.file("registry"));
    EXPECT_NE(settings.find("\"lastcheckdate\""), std::string::npos) << settings;
    EXPECT_EQ(settings.find("\"sfxvolume\""), std::string::npos) << settings;
    EXPECT_EQ(settings.find("\"shutdowncorrect\""), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Replies, UpdateRunWithoutADesktop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The answer is known from the check's reply: an offered package that drips in for a long time does
// not hold it back. The answer is printed while the package still comes, and a signal then ends the run.
TEST(UpdateRunPackages, ADrippingPackageDoesNotHoldTheAnswerBack)
{
    testsupport::TempDir home;
    services::testing::StreamingServer drip(
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", [](long) { return std::string("x"); }, 900, 100);
    LoopbackServer server(updateReply("CheckDownloadableUpdate\nfalse\n1.1.0\n1\n5\n1\n" + drip.url("/5.zip") + "\n"),
                          LoopbackServer::Mode::Reply, kServerLifetimeMs);
    UpdateRun update(home, server.url("/check"), {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(update.program.started);
    ASSERT_TRUE(waitFor([&] { return readFile(home.file("stdout")) == "You have the newest version.\n"; }, 30))
        << readFile(home.file("stdout")) << readFile(home.file("stderr"));
    EXPECT_LT(drip.bytesSent(), 43 + 900) << "the whole package was waited for";
    ASSERT_EQ(0, kill(update.program.pid, SIGTERM));
    EXPECT_EQ(update.program.waitForExit(60), 0);
    EXPECT_EQ(readFile(home.file("stderr")), "");
}

// Whatever keeps a package away, an error status, a connection reset in the middle of the archive, a
// refused connection or an archive that makes no whole package, it is told in the same one line, once;
// the whole package is not told, and is the only one kept.
TEST(UpdateRunPackages, EachPackageThatCannotBeHadIsToldOnce)
{
    testsupport::TempDir home;
    LoopbackServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", LoopbackServer::Mode::Reply,
                           kServerLifetimeMs);
    LoopbackServer reset("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nPK", LoopbackServer::Mode::Reset,
                         kServerLifetimeMs);
    LoopbackServer broken("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nPK", LoopbackServer::Mode::Reply,
                          kServerLifetimeMs);
    const std::string zip = wholePackageArchive(home.path() / "made.zip");
    LoopbackServer whole("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip,
                         LoopbackServer::Mode::Reply, kServerLifetimeMs);
    int listener = -1;
    const int refusedPort = services::testing::listenOnLoopback(listener);
    ::close(listener);
    const std::string packages[] = {missing.url("/1.zip"), reset.url("/2.zip"),
                                    "http://127.0.0.1:" + std::to_string(refusedPort) + "/3.zip", broken.url("/4.zip"),
                                    whole.url("/5.zip")};
    std::string body = "CheckDownloadableUpdate\nfalse\n1.1.0\n5\n";
    for (int id = 1; id <= 5; ++id)
        body += std::to_string(id) + "\n1\n" + packages[id - 1] + "\n";
    LoopbackServer server(updateReply(body), LoopbackServer::Mode::Reply, kServerLifetimeMs);
    UpdateRun update(home, server.url("/check"), {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(update.program.started);
    EXPECT_EQ(update.program.waitForExit(60), 0) << readFile(home.file("stderr"));
    EXPECT_EQ(readFile(home.file("stdout")), "You have the newest version.\n");
    EXPECT_EQ(readFile(home.file("stderr")), failureLines(4));
    // The log has each of them too.
    const std::string log = readFile(home.file("quarrytide/game.log"));
    std::size_t logged = 0;
    for (std::size_t at = log.find(failureLines(1)); at != std::string::npos; at = log.find(failureLines(1), at + 1))
        ++logged;
    EXPECT_EQ(logged, 4u) << log;
    for (LoopbackServer* asked : {&missing, &reset, &broken, &whole})
        EXPECT_EQ(asked->requests().size(), 1u);
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(UpdateRun::packages(home)))
        kept.push_back(entry.path().filename().string());
    EXPECT_EQ(kept, std::vector<std::string>{"5"});
    EXPECT_EQ(readFile((UpdateRun::packages(home) / "5" / "index.html").string()), "<html/>");
}

// A settings write killed half-way leaves its temporary beside the settings file. The "/update" run, which
// writes that file too, clears it as a game's start does, and keeps the settings themselves.
TEST(UpdateRunFiles, AKilledSettingsWritesTemporaryIsClearedAndTheSettingsKept)
{
    testsupport::TempDir home;
    LoopbackServer server(updateReply(kCases[0].body), LoopbackServer::Mode::Reply, kServerLifetimeMs);
    const std::string registry = home.file("registry");
    const std::string stale = registry + ".quarrytide-partial-a1B2c3";
    testsupport::writeFile(registry, "[HKEY_CURRENT_USER\\Software\\Kept]\n\"option\"=\"the player's\"\n");
    testsupport::writeFile(stale, "half of the new sett");
    UpdateRun update(home, server.url("/check"), {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(update.program.started);
    EXPECT_EQ(update.program.waitForExit(60), 0) << readFile(home.file("stderr"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    const std::string settings = readFile(registry);
    EXPECT_NE(settings.find("\"option\"=\"the player's\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"lastcheckdate\""), std::string::npos) << settings;
}

// A server that takes the request and never answers: the check would wait for its time-out, but a
// termination signal ends the run at once, with status 0 and nothing printed.
class UpdateRunSignals : public ::testing::TestWithParam<int> {};

TEST_P(UpdateRunSignals, EndTheWaitingCheckAtOnce)
{
    testsupport::TempDir home;
    LoopbackServer silent("", LoopbackServer::Mode::Silent, kServerLifetimeMs);
    UpdateRun update(home, silent.url("/check"), {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(update.program.started);
    ASSERT_TRUE(waitFor([&] { return !silent.requests().empty(); }, 60)) << readFile(home.file("stderr"));
    ASSERT_EQ(0, kill(update.program.pid, GetParam()));
    // The check's own read limit is half a minute: a run that waited for it would end with status 1.
    EXPECT_EQ(update.program.waitForExit(60), 0) << strsignal(GetParam());
    EXPECT_EQ(readFile(home.file("stdout")), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, UpdateRunSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// On a desktop the dialog waits for the player; a termination signal closes it as its close box does.
// Runs under a virtual X server (the CTest test UpdateRunUnderXvfb); skipped without a display.
TEST(UpdateRunOnDesktop, ASignalClosesTheDialog)
{
    if (std::getenv("DISPLAY") == nullptr || std::getenv("QUARRYTIDE_UPDATE_DESKTOP") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run only (UpdateRunUnderXvfb)";
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        testsupport::TempDir home;
        UpdateRun update(home, "http://127.0.0.1:9/check",
                         {"QUARRYTIDE_HOST=sdl", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(update.program.started);
        // The date is stored just before the dialog is made.
        ASSERT_TRUE(
            waitFor([&] { return readFile(home.file("registry")).find("\"lastcheckdate\"") != std::string::npos; }, 60))
            << readFile(home.file("stderr"));
        EXPECT_EQ(update.program.waitForExit(1), -1) << "the dialog waits for the player";
        ASSERT_EQ(0, kill(update.program.pid, signalNumber));
        EXPECT_EQ(update.program.waitForExit(60), 0) << strsignal(signalNumber);
        EXPECT_EQ(readFile(home.file("stdout")), "");
    }
}

} // namespace

// An outcome that cannot be printed (standard output on a full disk, closed, or a pipe whose reader went
// away) is not a silent success: the run says so on standard error and ends with status 1. A closed
// standard output is not taken by a file the program opens, so nothing of the outcome lands in one.
TEST(UpdateRunWithoutADesktopOutput, AnOutcomeThatCannotBePrintedIsTold)
{
    using testsupport::StandardOutput;
    for (StandardOutput output : {StandardOutput::FullDisk, StandardOutput::Closed, StandardOutput::CutPipe}) {
        SCOPED_TRACE(static_cast<int>(output));
        testsupport::TempDir home;
        LoopbackServer server(updateReply(kCases[0].body), LoopbackServer::Mode::Reply, kServerLifetimeMs);
        testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run",
                                         {{"setup.reg", setupFor(server.url("/check"))}});
        testsupport::RunningProgram program(run.program(), home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"},
                                            "/update", output);
        ASSERT_TRUE(program.started);
        EXPECT_EQ(program.waitForExit(60), 1) << readFile(home.file("stderr"));
        EXPECT_EQ(readFile(home.file("stderr")),
                  "Quarrytide could not write the outcome of the update check to standard output.\n");
        EXPECT_EQ(server.requests().size(), 1u);
        // The files the run writes, the staged program's own set aside.
        for (auto entry = std::filesystem::recursive_directory_iterator(home.path());
             entry != std::filesystem::recursive_directory_iterator(); ++entry) {
            if (entry->path() == home.path() / "run") {
                entry.disable_recursion_pending();
            } else if (entry->is_regular_file()) {
                EXPECT_EQ(readFile(entry->path().string()).find(kCases[0].printed), std::string::npos) << entry->path();
            }
        }
    }
}
