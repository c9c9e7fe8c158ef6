#include "services/shell/ServiceShell.h"

#include "services/ads/PackageUnpacker.h"
#include "tests/services/LoopbackServer.h"

#include "support/BoundedWait.h"

#include "compat/win32/registry/registry.h"
#include "compat/win32/system/process/module.h"
#include "runtime/DebugLog.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using services::testing::LoopbackServer;

namespace {

// The bytes of an archive made at `scratch` of the named entries, each holding a little page.
std::string archiveOf(const fs::path& scratch, const std::vector<std::string>& names)
{
    zipFile zip = zipOpen64(scratch.c_str(), APPEND_STATUS_CREATE);
    for (const std::string& name : names) {
        zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, "<html/>", 7);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string packageArchive(const fs::path& scratch)
{
    return archiveOf(scratch, {"index.html"});
}

// The budget's clock, moved by the test alone: each package a download server has been asked for so far
// has taken `perDownload` of it. A check reads it before and after each download, and the server records
// a request before it answers, so a download that has ended is always counted.
struct DownloadTime {
    static inline LoopbackServer* server = nullptr;
    static inline std::chrono::seconds perDownload{0};
    static std::chrono::steady_clock::time_point now()
    {
        const auto served = static_cast<long>(server != nullptr ? server->requests().size() : 0);
        return std::chrono::steady_clock::time_point(std::chrono::hours(1000) + perDownload * served);
    }
};

std::time_t frozenSettingsClock()
{
    return 1000000000;
}

class MergeAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("quarry-merge-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        compat::testing::setRegistryFile((root / "user.reg").string());
        compat::testing::setModuleFileName((root / "bin" / "quarrytide").c_str());
        const char* cache = std::getenv("XDG_CACHE_HOME");
        savedCache = cache != nullptr ? cache : "";
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        services::hooks::packageUnpackedAside = nullptr;
        services::ServiceShell::budgetClock = [] { return std::chrono::steady_clock::now(); };
        services::ServiceSettings::clock = [] { return std::time(nullptr); };
        DownloadTime::server = nullptr;
        setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
        compat::testing::setModuleFileName("");
        compat::testing::setRegistryFile("");
        fs::remove_all(root);
    }
    // Time moves only by the downloads from `server`, each taking `perDownload`, on both clocks a check
    // keeps its budget on: however slow the machine, a check sees the same times.
    static void timeDownloadsFrom(LoopbackServer* server, std::chrono::seconds perDownload)
    {
        DownloadTime::server = server;
        DownloadTime::perDownload = perDownload;
        services::ServiceShell::budgetClock = DownloadTime::now;
        services::ServiceSettings::clock = frozenSettingsClock;
    }
    // Where the packages go: the player's cache, never the program's folder.
    fs::path ads() const { return root / "cache" / "quarrytide" / "ads"; }
    fs::path root;
    std::string savedCache;
};

} // namespace

TEST_F(MergeAdsTest, InstallsOfferedPackagesAndDropsStaleOnes)
{
    std::string zip = packageArchive(root / "made.zip");
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip);
    services::ServiceShell shell;
    shell.limits.readTimeoutMs = 500;
    shell.loadServiceSettings(42);
    auto& table = shell.getSettings()->getAdTable();

    shell.mergeAds({});
    EXPECT_TRUE(table.empty());

    services::OfferedPackage seven{7, "3,4", server.url("/7.zip")};
    shell.mergeAds({seven});
    ASSERT_EQ(table.count(7), 1u);
    EXPECT_TRUE(fs::is_regular_file(ads() / "7" / "index.html"));
    EXPECT_FALSE(fs::exists(ads() / "7" / "tmparchive.zip"));
    EXPECT_FALSE(fs::exists(root / "bin" / "ads")) << "written beside the program";
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\games\\42\\zevuzuded\\ads\\7", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // Offered again: kept without a download. Not offered any more: its files go.
    fs::create_directories(ads() / "9");
    table[9] = std::make_shared<services::AdUpdater>(9, (ads()).string(), "unused");
    shell.mergeAds({seven});
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(table.count(9), 0u);
    EXPECT_FALSE(fs::exists(ads() / "9"));
    EXPECT_EQ(table.count(7), 1u);
}

TEST_F(MergeAdsTest, AFailedDownloadInstallsNothing)
{
    LoopbackServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope");
    services::ServiceShell shell;
    shell.limits.readTimeoutMs = 500;
    shell.loadServiceSettings(42);
    shell.mergeAds({{8, "", server.url("/8.zip")}});
    EXPECT_TRUE(shell.getSettings()->getAdTable().empty());
    EXPECT_FALSE(fs::exists(ads() / "8" / "index.html"));
}

namespace {

const char* const kAdsKey = "Software\\Vantrel\\games\\42\\zevuzuded\\ads";

void putString(HKEY key, const char* name, const std::string& value)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

// A package key below "ads" as an earlier run or a hand edit left it; a null value is left out.
void putPackageKey(const std::string& name, const char* url, const char* gameIds)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kAdsKey) + "\\" + name).c_str(), &key), ERROR_SUCCESS);
    if (url != nullptr)
        putString(key, "filenameurl", url);
    if (gameIds != nullptr)
        putString(key, "gameids", gameIds);
    RegCloseKey(key);
}

bool keyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::vector<int> idsOf(const std::map<int, std::shared_ptr<services::AdUpdater>>& table)
{
    std::vector<int> ids;
    for (const auto& entry : table)
        ids.push_back(entry.first);
    return ids;
}

} // namespace

// A shell whose settings were never loaded has no packages' folder, no key and no table: an offer fetches
// nothing and changes nothing.
TEST_F(MergeAdsTest, WithoutSettingsAnOfferFetchesNothing)
{
    const std::string zip = packageArchive(root / "made.zip");
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip);
    fs::create_directories(ads() / "21.unpacking");
    services::ServiceShell shell;
    shell.limits.readTimeoutMs = 500;
    shell.mergeAds({{7, "3,4", server.url("/7.zip")}});
    shell.mergeAds({});
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_TRUE(fs::exists(ads() / "21.unpacking")) << "a shell without settings cleared a folder";
    EXPECT_FALSE(fs::exists(ads() / "7"));
    EXPECT_FALSE(keyExists(std::string(kAdsKey) + "\\7"));
}

TEST_F(MergeAdsTest, TheTableIsReadFromSubKeysNamedByAPlainDecimalId)
{
    struct Case {
        std::string name;
        const char* url;
        const char* gameIds;
    } cases[] = {
        {"12", "http://h.test/12.zip", "3,4"},
        {"2147483647", "u", ""},               // the largest id there is
        {"7", "http://h.test/7.zip", nullptr}, // one value missing
        {"0", "u", "g"},
        {"-3", "u", "g"},
        {"012", "u", "g"}, // would name package 12 a second way
        {"+5", "u", "g"},
        {"5x", "u", "g"},
        {"five", "u", "g"},
        {"2147483648", "u", "g"},          // too large for an id
        {std::string(255, '1'), "u", "g"}, // the longest key name, no id; the ones after it still count
    };
    for (const Case& c : cases)
        putPackageKey(c.name, c.url, c.gameIds);
    {
        // "gameids" present but not as a text.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kAdsKey) + "\\8").c_str(), &key), ERROR_SUCCESS);
        putString(key, "filenameurl", "u");
        DWORD number = 1;
        RegSetValueExA(key, "gameids", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
        RegCloseKey(key);
    }

    services::ServiceShell shell;
    shell.loadServiceSettings(42);
    auto& table = shell.getSettings()->getAdTable();
    EXPECT_EQ(idsOf(table), (std::vector<int>{12, 2147483647}));
    ASSERT_EQ(table.count(12), 1u);
    EXPECT_EQ(table[12]->getFileNameUrl(), "http://h.test/12.zip");
    EXPECT_EQ(table[12]->getGameIds(), "3,4");
    EXPECT_EQ(fs::path(table[12]->directory()), ads() / "12");

    // The check reads the packages again: a changed entry replaces the one in the table.
    putPackageKey("12", "http://h.test/12b.zip", "5");
    shell.getSettings()->isCheckDue();
    EXPECT_EQ(table[12]->getFileNameUrl(), "http://h.test/12b.zip");
    EXPECT_EQ(table[12]->getGameIds(), "5");
}

TEST_F(MergeAdsTest, WithdrawnPackagesLoseKeyFilesAndPlaceAndTheNextStartSeesTheSameTable)
{
    std::string zip = packageArchive(root / "made.zip");
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip);
    for (const char* id : {"12", "3"}) {
        putPackageKey(id, "http://h.test/old.zip", "1");
        fs::create_directories(ads() / id);
        std::ofstream(ads() / id / "index.html") << "<html/>";
    }
    putPackageKey("12\\added-by-hand", "x", "y");
    putPackageKey("012", "http://h.test/old.zip", "1"); // not a package name of ours: left alone

    services::ServiceShell shell;
    shell.limits.readTimeoutMs = 500;
    shell.loadServiceSettings(42);
    auto& table = shell.getSettings()->getAdTable();
    ASSERT_EQ(idsOf(table), (std::vector<int>{3, 12}));

    // 3 stays offered, 12 is withdrawn, 5 is new.
    shell.mergeAds({{3, "1", server.url("/3.zip")}, {5, "9", server.url("/5.zip")}});
    EXPECT_EQ(idsOf(table), (std::vector<int>{3, 5}));
    EXPECT_EQ(server.requests().size(), 1u) << "only the new package is downloaded";
    EXPECT_FALSE(keyExists(std::string(kAdsKey) + "\\12"));
    EXPECT_FALSE(fs::exists(ads() / "12"));
    EXPECT_TRUE(keyExists(std::string(kAdsKey) + "\\012"));
    EXPECT_TRUE(fs::is_regular_file(ads() / "5" / "index.html"));

    services::ServiceShell restarted;
    restarted.loadServiceSettings(42);
    auto& again = restarted.getSettings()->getAdTable();
    EXPECT_EQ(idsOf(again), (std::vector<int>{3, 5}));
    ASSERT_EQ(again.count(5), 1u);
    EXPECT_EQ(again[5]->getFileNameUrl(), server.url("/5.zip"));
    EXPECT_EQ(again[5]->getGameIds(), "9");

    // An offer of only a package that cannot be fetched withdraws every other: the ads key keeps only
    // the sub-key that is none of ours.
    restarted.limits.connectTimeoutMs = 500;
    restarted.mergeAds({{77, "", "http://127.0.0.1:1/77.zip"}});
    EXPECT_TRUE(again.empty());
    HKEY ads = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAdsKey, 0, KEY_READ, &ads), ERROR_SUCCESS);
    char name[260];
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(ads, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "012");
    size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(ads, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(ads);
}

// A server may offer far more packages than are worth fetching, and every one may fail: a check takes
// a bounded number of them, and each failure is one line on the terminal and in the log.
TEST_F(MergeAdsTest, ACheckTakesABoundedNumberOfPackagesAndTellsEachFailureInOneLine)
{
    timeDownloadsFrom(nullptr, std::chrono::seconds(0)); // the budget never runs out
    services::ServiceShell shell;
    shell.limits.connectTimeoutMs = 500;
    shell.loadServiceSettings(42);
    std::vector<services::OfferedPackage> offered;
    for (int id = 1; id <= 999; ++id)
        offered.push_back({id, "", "http://127.0.0.1:1/" + std::to_string(id) + ".zip"});
    DebugLog& log = DebugLog::instance();
    log.setDebuggerOutput(false);
    const std::size_t before = log.getText().size();
    ::testing::internal::CaptureStderr();
    shell.mergeAds(offered);
    const std::string said = ::testing::internal::GetCapturedStderr();
    log.setDebuggerOutput(true);
    const std::string line = services::kDownloadFailed;
    const auto count = [&line](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    // Every package tried fails and is told once: as many lines as a check takes packages, 16.
    EXPECT_EQ(said, [&line] {
        std::string lines;
        for (int i = 0; i < 16; ++i)
            lines += line;
        return lines;
    }());
    EXPECT_EQ(count(log.getText().substr(before)), 16u);
    EXPECT_TRUE(shell.getSettings()->getAdTable().empty());
}

// The budget bounds the downloads themselves: a package that drips a byte at a time is cut off when the
// budget is spent, not when the drip ends.
TEST_F(MergeAdsTest, ADrippingPackageIsCutOffWhenTheBudgetIsSpent)
{
    services::testing::StreamingServer drip(
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", [](long) { return std::string("x"); }, 2000, 100);
    services::ServiceShell shell;
    shell.loadServiceSettings(42);
    shell.getParameters()->setValue1(1);
    shell.mergeAds({{5, "", drip.url("/5.zip")}});
    EXPECT_TRUE(shell.getSettings()->getAdTable().empty());
    const long long head = 43; // the head line and its one header
    // A second of budget takes some ten pieces; an exchange left to its own deadline takes hundreds.
    EXPECT_LT(drip.bytesSent() - head, 300) << "the download ran past the budget";
    EXPECT_FALSE(fs::exists(ads() / "5" / "index.html"));
}

// The budget ("adminseconds") is in seconds and is looked at only between packages: a download that
// takes longer than the budget is never cut short for it, the next package is fetched while any of the
// budget is left, and one ending exactly at the budget's end still lets the next one start. Each
// download here takes two seconds of the test's own clock.
TEST_F(MergeAdsTest, TheBudgetInSecondsDecidesHowManyPackagesAreFetched)
{
    const std::string zip = packageArchive(root / "made.zip");
    const struct {
        int budgetSeconds;
        std::vector<int> fetched; // of the packages 1, 2, 3 and 4 offered in that order
    } cases[] = {
        {0, {1}}, // at least one is always tried
        {1, {1}}, {3, {1, 2}}, {4, {1, 2, 3}}, {3600, {1, 2, 3, 4}},
    };
    int game = 50; // a game of its own for each case, so no case finds another's packages installed
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budgetSeconds);
        LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip);
        timeDownloadsFrom(&server, std::chrono::seconds(2));
        services::ServiceShell shell;
        shell.limits.readTimeoutMs = 2000;
        shell.loadServiceSettings(game++);
        shell.getParameters()->setValue1(c.budgetSeconds);
        std::vector<services::OfferedPackage> offered;
        for (int id = 1; id <= 4; ++id)
            offered.push_back({id, "", server.url("/" + std::to_string(id) + ".zip")});
        shell.mergeAds(offered);
        EXPECT_EQ(idsOf(shell.getSettings()->getAdTable()), c.fetched);
        std::vector<int> asked;
        for (const std::string& request : server.requests())
            asked.push_back(std::atoi(request.c_str() + 5)); // "GET /<id>.zip"
        EXPECT_EQ(asked, c.fetched);
        fs::remove_all(ads());
    }
}

namespace {

// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t occurrences(const std::string& text, const std::string& line)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

} // namespace

// An archive that makes no whole package, one without index.html or one whose index.html lies past the
// entry cap, is fetched but never put in place: nothing of it stays, in its folder or its unpacking
// folder, it gets no entry, and it is told once, as a package that cannot be fetched is.
// An archive that makes no whole package leaves what it unpacked, as a failed unpacking does, but is not
// installed: no registry entry, told once, and gone at the next update, offered or not.
TEST_F(MergeAdsTest, AnArchiveThatMakesNoWholePackageIsNotInstalledIsToldOnceAndLastsOneUpdate)
{
    std::vector<std::string> pastTheCap;
    for (int page = 0; page < services::UnpackLimits().maxEntries; ++page)
        pastTheCap.push_back("pages/" + std::to_string(page) + ".html");
    pastTheCap.push_back("index.html");
    const struct {
        const char* name;
        std::vector<std::string> entries;
    } cases[] = {
        {"no index.html", {"page.html", "img/logo.png"}},
        {"index.html past the entry cap", pastTheCap},
    };
    DebugLog& log = DebugLog::instance();
    log.setDebuggerOutput(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string zip = archiveOf(root / "made.zip", c.entries);
        LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip);
        services::ServiceShell shell;
        shell.limits.readTimeoutMs = 2000;
        shell.loadServiceSettings(42);
        const std::size_t before = log.getText().size();
        ::testing::internal::CaptureStderr();
        shell.mergeAds({{12, "", server.url("/12.zip")}});
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(namesIn(ads()), std::vector<std::string>{"12"}) << "what was unpacked is in the package's place";
        EXPECT_FALSE(fs::exists(ads() / "12" / "index.html"));
        EXPECT_FALSE(fs::exists(ads() / "12" / "tmparchive.zip"));
        EXPECT_TRUE(shell.getSettings()->getAdTable().empty());
        EXPECT_FALSE(keyExists(std::string(kAdsKey) + "\\12"));
        EXPECT_EQ(said, services::kDownloadFailed);
        EXPECT_EQ(occurrences(log.getText().substr(before), services::kDownloadFailed), 1u);

        // No longer offered, it goes with the next update.
        shell.mergeAds({{13, "", "http://127.0.0.1:1/13.zip"}});
        EXPECT_EQ(namesIn(ads()), std::vector<std::string>{}) << "a package that is not whole outlived an update";
        fs::remove(root / "made.zip");
    }
    log.setDebuggerOutput(true);
}

// Every update clears what no whole package owns in the packages' folder, whether or not the server
// still offers the package: an unpacking folder, a first install's folder with only its download, a
// part beside its download. Links among them go as links, never followed out of the folder; whole
// packages stay, tracked or not.
TEST_F(MergeAdsTest, AnUpdateClearsWhatNoWholePackageOwns)
{
    const fs::path outside = root / "outside";
    fs::create_directories(outside / "linked-unpacking");
    fs::create_directories(outside / "linked-package");
    std::ofstream(outside / "linked-unpacking" / "index.html") << "not ours";
    std::ofstream(outside / "linked-package" / "page.html") << "not ours";
    std::ofstream(outside / "file") << "not ours";

    putPackageKey("3", "http://127.0.0.1:1/3.zip", "1");
    for (const char* whole : {"3", "4"}) {
        fs::create_directories(ads() / whole);
        std::ofstream(ads() / whole / "index.html") << "<html>" << whole << "</html>";
    }
    fs::create_directories(ads() / "21.unpacking" / "pages");
    std::ofstream(ads() / "21.unpacking" / "pages" / "a.html") << "part";
    fs::create_directories(ads() / "22");
    std::ofstream(ads() / "22" / "tmparchive.zip") << "PK cut short";
    fs::create_directories(ads() / "23");
    std::ofstream(ads() / "23" / "index.html") << "part";
    std::ofstream(ads() / "23" / "tmparchive.zip") << "PK cut short";
    fs::create_directories(ads() / "3.unpacking");
    fs::create_symlink(outside / "linked-unpacking", ads() / "24.unpacking");
    fs::create_symlink(outside / "linked-package", ads() / "25");
    fs::create_symlink(outside / "file", ads() / "26");

    services::ServiceShell shell;
    shell.limits.connectTimeoutMs = 500;
    shell.loadServiceSettings(42);
    // 3 is installed and offered again; 4 is whole and offered, though its entry was lost; nothing else is
    // offered. No package is fetched.
    shell.mergeAds({{3, "1", "http://127.0.0.1:1/3.zip"}, {4, "1", "http://127.0.0.1:1/4.zip"}});
    EXPECT_EQ(namesIn(ads()), (std::vector<std::string>{"3", "4"}));
    for (const char* whole : {"3", "4"}) {
        EXPECT_EQ(namesIn(ads() / whole), std::vector<std::string>{"index.html"}) << whole;
        std::ifstream page(ads() / whole / "index.html");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), {}), std::string("<html>") + whole + "</html>");
    }
    EXPECT_EQ(idsOf(shell.getSettings()->getAdTable()), (std::vector<int>{3, 4}));
    EXPECT_EQ(namesIn(outside), (std::vector<std::string>{"file", "linked-package", "linked-unpacking"}));
    EXPECT_EQ(namesIn(outside / "linked-unpacking"), std::vector<std::string>{"index.html"});
    EXPECT_EQ(namesIn(outside / "linked-package"), std::vector<std::string>{"page.html"});

    // An update that offers nothing clears them too, and keeps the whole packages.
    fs::create_directories(ads() / "30.unpacking");
    fs::create_directories(ads() / "31");
    shell.mergeAds({});
    EXPECT_EQ(namesIn(ads()), (std::vector<std::string>{"3", "4"}));
}

// The sweep takes only what is named as a package: an id in plain decimal above 0, the only name a
// package is ever given. Anything else the folder holds, a note or a folder "012", is not ours and stays,
// whatever the offer.
TEST_F(MergeAdsTest, WhatIsNotNamedAsAPackageStays)
{
    EXPECT_EQ(services::ServiceSettings::packageIdOf("5"), 5);
    EXPECT_EQ(services::ServiceSettings::packageIdOf("2147483647"), INT_MAX);
    for (const char* name : {"012", "0", "-1", "5x", "+5", " 5", "", "5.5", "notes.txt", "2147483648"})
        EXPECT_EQ(services::ServiceSettings::packageIdOf(name), 0) << "\"" << name << "\"";

    fs::create_directories(ads());
    std::ofstream(ads() / "notes.txt") << "mine";
    for (const char* folder : {"012", "0", "-1", "5x"}) {
        fs::create_directories(ads() / folder);
        std::ofstream(ads() / folder / "page.html") << "mine";
    }
    const std::vector<std::string> kept = {"-1", "0", "012", "5x", "notes.txt"};

    services::ServiceShell shell;
    shell.limits.connectTimeoutMs = 500;
    shell.loadServiceSettings(42);
    shell.mergeAds({});
    EXPECT_EQ(namesIn(ads()), kept);
    ::testing::internal::CaptureStderr();
    shell.mergeAds({{9, "", "http://127.0.0.1:1/9.zip"}});
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesIn(ads()), kept);
    for (const char* folder : {"012", "0", "-1", "5x"})
        EXPECT_EQ(namesIn(ads() / folder), std::vector<std::string>{"page.html"}) << folder;
}

// A package is installed only once its entry is whole. A run killed after the package was put in place,
// before its entry or between the entry's two values, leaves a whole folder that a half key or none
// names, and a withdrawal (which goes by the table of whole entries) never reaches it. The first update
// whose offer does not name such a package clears its key and its folder; one that offers it again keeps
// it and writes the entry whole.
TEST_F(MergeAdsTest, APackageWithoutAWholeEntryGoesWhenItIsNoLongerOffered)
{
    for (const char* whole : {"3", "12", "13", "15"}) {
        fs::create_directories(ads() / whole);
        std::ofstream(ads() / whole / "index.html") << "<html/>";
    }
    putPackageKey("3", "http://127.0.0.1:1/3.zip", "1");  // whole entry
    putPackageKey("12", "http://h.test/12.zip", nullptr); // killed between the two values
    // 13: killed before its entry was begun.
    putPackageKey("14", nullptr, "1"); // a half key whose folder is gone
    putPackageKey("15", nullptr, "2"); // half, but offered again

    services::ServiceShell shell;
    shell.limits.connectTimeoutMs = 500;
    shell.loadServiceSettings(42);
    auto& table = shell.getSettings()->getAdTable();
    ASSERT_EQ(idsOf(table), std::vector<int>{3});

    // An offer of nothing leaves every package in place, these among them.
    shell.mergeAds({});
    EXPECT_EQ(namesIn(ads()), (std::vector<std::string>{"12", "13", "15", "3"}));
    EXPECT_TRUE(keyExists(std::string(kAdsKey) + "\\12"));
    EXPECT_TRUE(keyExists(std::string(kAdsKey) + "\\14"));

    ::testing::internal::CaptureStderr();
    shell.mergeAds({{3, "1", "http://127.0.0.1:1/3.zip"}, {15, "2", "http://127.0.0.1:1/15.zip"}});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a whole package was fetched again";
    EXPECT_EQ(namesIn(ads()), (std::vector<std::string>{"15", "3"}));
    for (const char* gone : {"12", "13", "14"})
        EXPECT_FALSE(keyExists(std::string(kAdsKey) + "\\" + gone)) << gone;
    EXPECT_EQ(idsOf(table), (std::vector<int>{3, 15}));

    services::ServiceShell restarted;
    restarted.loadServiceSettings(42);
    auto& again = restarted.getSettings()->getAdTable();
    EXPECT_EQ(idsOf(again), (std::vector<int>{3, 15}));
    ASSERT_EQ(again.count(15), 1u);
    EXPECT_EQ(again[15]->getFileNameUrl(), "http://127.0.0.1:1/15.zip");
    EXPECT_EQ(again[15]->getGameIds(), "2");
}

// A first install killed once its folder was in place, before any entry was begun, may leave no "ads"
// key at all, nor even the game's key: its folder still goes with the first update that does not offer it,
// however little of the registry there is.
TEST_F(MergeAdsTest, AWholeFolderThatNoKeyNamesGoesHoweverLittleOfTheRegistryThereIs)
{
    const struct {
        const char* name;
        const char* key; // the deepest key there is; none at all without one
    } rows[] = {
        {"no registry at all", nullptr},
        {"the game's key without an ads key", "Software\\Vantrel\\games\\42\\zevuzuded"},
        {"an ads key without the package's key", kAdsKey},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        compat::testing::setRegistryFile((root / ("row" + std::to_string(++row) + ".reg")).string());
        fs::remove_all(ads());
        fs::create_directories(ads() / "13");
        std::ofstream(ads() / "13" / "index.html") << "<html/>";
        if (r.key != nullptr) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, r.key, &key), ERROR_SUCCESS);
            RegCloseKey(key);
        }

        services::ServiceShell shell;
        shell.limits.connectTimeoutMs = 500;
        shell.loadServiceSettings(42);
        ::testing::internal::CaptureStderr(); // the offered package cannot be had, and says so
        shell.mergeAds({{9, "", "http://127.0.0.1:1/9.zip"}});
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(namesIn(ads()), std::vector<std::string>{}) << "a folder no key names outlived an update";
        EXPECT_TRUE(shell.getSettings()->getAdTable().empty());
        EXPECT_FALSE(keyExists(std::string(kAdsKey) + "\\13"));
    }
}

namespace {

// Holds every package install at the moment it is unpacked aside, until the test lets it go.
struct InstallHold {
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline int held = 0;
    static inline bool released = false;

    static void hold(const std::string&)
    {
        std::unique_lock<std::mutex> guard(lock);
        ++held;
        changed.notify_all();
        // Bounded, so a test that fails before it lets go still ends.
        changed.wait_for(guard, std::chrono::seconds(30), [] { return released; });
    }
    static bool waitHeld(double seconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::duration<double>(seconds), [] { return held > 0; });
    }
    static void reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        held = 0;
        released = false;
    }
    static void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
};

} // namespace

// A check the player left behind may still be merging when the next one begins. The second merge waits:
// run meanwhile, its sweep would take the first one's unpacking folder, and the download beside it, for
// leftovers, and the first package would never be put in place.
TEST_F(MergeAdsTest, ASecondMergeWaitsWhileTheFirstIsUnpacking)
{
    const std::string zip = packageArchive(root / "made.zip");
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(zip.size()) + "\r\n\r\n" + zip);
    services::ServiceShell shell;
    shell.limits.readTimeoutMs = 2000;
    shell.loadServiceSettings(42);
    InstallHold::reset();
    services::hooks::packageUnpackedAside = InstallHold::hold;

    std::thread first([&] { shell.mergeAds({{5, "1", server.url("/5.zip")}}); });
    std::atomic<bool> secondEnded{false};
    std::thread second;
    bool secondWaited = false;
    if (InstallHold::waitHeld(20)) {
        EXPECT_TRUE(fs::is_regular_file(ads() / "5.unpacking" / "index.html"));
        second = std::thread([&] {
            shell.mergeAds({});
            secondEnded = true;
        });
        // The second merge either waits for the first, or (were it let through) ends having swept.
        testsupport::waitFor([&] { return shell.mergesWaiting() == 1 || secondEnded; }, 20);
        secondWaited = shell.mergesWaiting() == 1 && !secondEnded;
    } else {
        ADD_FAILURE() << "the first merge unpacked nothing within 20 s";
    }
    InstallHold::release();
    {
        testsupport::Deadline deadline("the two merges to end", 60);
        first.join();
        if (second.joinable())
            second.join();
    }
    EXPECT_TRUE(secondWaited) << "the second merge did not wait for the first";
    EXPECT_EQ(idsOf(shell.getSettings()->getAdTable()), std::vector<int>{5});
    EXPECT_EQ(namesIn(ads()), std::vector<std::string>{"5"});
    EXPECT_EQ(namesIn(ads() / "5"), std::vector<std::string>{"index.html"});
    EXPECT_TRUE(keyExists(std::string(kAdsKey) + "\\5"));
}
