// A package update killed at any moment of its download or unpacking: the next run finds the package
// whole or not at all, never a part of it taken for the whole, and clears what the cut run left.
#include "services/ads/AdUpdater.h"

#include "services/ads/PackageUnpacker.h"

#include "tests/services/LoopbackServer.h"

#include "support/BoundedWait.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using services::testing::LoopbackServer;

namespace {

constexpr int kPages = 200;

std::string pageName(int page)
{
    std::string digits = std::to_string(page);
    return "page" + std::string(3 - digits.size(), '0') + digits + ".bin";
}

// A page's bytes: 16 KiB that deflate cannot shrink, so each one takes the unpacking a while.
std::string pageBytes(int page)
{
    std::string bytes(16 * 1024, '\0');
    uint32_t state = 2463534242u + static_cast<uint32_t>(page);
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PackageCutOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("quarry-cutoff-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "ads");
        // index.html comes first, as a package's start page usually does: a part of the package then
        // already has it.
        const fs::path made = root / "made.zip";
        zipFile zip = zipOpen64(made.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        auto add = [&](const std::string& name, const std::string& content) {
            zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        };
        add("index.html", "<html/>");
        for (int page = 0; page < kPages; ++page)
            add("pages/" + pageName(page), pageBytes(page));
        zipClose(zip, nullptr);
        const std::string bytes = readFile(made);
        reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
    }
    void TearDown() override
    {
        services::hooks::packageUnpackedAside = nullptr;
        fs::remove_all(root);
    }

    services::AdUpdater updater(const std::string& url) const
    {
        services::AdUpdater package(12, (root / "ads").string(), "unused");
        package.setFileNameUrl(url);
        return package;
    }
    static services::HttpLimits quick()
    {
        services::HttpLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.readTimeoutMs = 2000;
        return limits;
    }

    // How many pages have appeared in any folder of the package directory.
    int pagesAppeared() const
    {
        std::error_code error;
        int most = 0;
        for (const auto& entry : fs::directory_iterator(root / "ads", error)) {
            while (most < kPages && fs::exists(entry.path() / "pages" / pageName(most), error))
                ++most;
        }
        return most;
    }

    // Whether the package is there with every file as the archive has it.
    bool wholePackage() const
    {
        const fs::path package = root / "ads" / "12";
        if (readFile(package / "index.html") != "<html/>")
            return false;
        for (int page = 0; page < kPages; ++page)
            if (readFile(package / "pages" / pageName(page)) != pageBytes(page))
                return false;
        return true;
    }

    // What lies in the package directory, by name.
    std::vector<std::string> packageFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root / "ads"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path root;
    std::string reply;
};

} // namespace

TEST_F(PackageCutOffTest, AKilledUpdateLeavesThePackageWholeOrNotAtAll)
{
    // Killed once the given number of pages has appeared: 0 is as soon as the download has begun to
    // leave anything, kPages after the last page is written.
    for (int pages : {0, 1, 2, 10, 50, 100, 150, 199, kPages}) {
        SCOPED_TRACE("killed after " + std::to_string(pages) + " pages");
        fs::remove_all(root / "ads");
        fs::create_directories(root / "ads");

        // The child serves the archive to itself, so no thread of this process is copied into it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LoopbackServer server(reply, LoopbackServer::Mode::Reply, 20000);
            updater(server.url("/12.zip")).update(quick());
            ::_exit(0);
        }
        const bool reached = testsupport::waitFor(
            [&] {
                if (pages == 0)
                    return !fs::is_empty(root / "ads");
                return pagesAppeared() >= pages || ::waitpid(child, nullptr, WNOHANG) == child;
            },
            20);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(reached) << "the child's update wrote no " << pages << " pages within 20 s";

        // A fresh run that cannot download: the package is whole, or it is not there at all.
        LoopbackServer refusing("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope");
        const bool installed = updater(refusing.url("/12.zip")).update(quick());
        if (installed) {
            EXPECT_TRUE(wholePackage()) << "a part of the package was taken for the whole";
            EXPECT_EQ(packageFolder(), std::vector<std::string>{"12"});
            EXPECT_FALSE(fs::exists(root / "ads" / "12" / "tmparchive.zip"));
        } else {
            EXPECT_TRUE(packageFolder().empty()) << "a cut run's leftovers stayed: " << packageFolder().front();
        }

        // One that can download makes it whole.
        LoopbackServer serving(reply);
        EXPECT_TRUE(updater(serving.url("/12.zip")).update(quick()));
        EXPECT_TRUE(wholePackage());
        EXPECT_EQ(packageFolder(), std::vector<std::string>{"12"});
        EXPECT_FALSE(fs::exists(root / "ads" / "12" / "tmparchive.zip"));
    }
}

// An earlier program unpacked straight into the package's folder: a cut run left a part with its
// index.html beside the archive. That part is not taken for a package.
TEST_F(PackageCutOffTest, APartUnpackedInPlaceIsNotTakenForThePackage)
{
    const fs::path package = root / "ads" / "12";
    fs::create_directories(package / "pages");
    std::ofstream(package / "index.html") << "<html/>";
    std::ofstream(package / "pages" / pageName(0)) << pageBytes(0);
    std::ofstream(package / "tmparchive.zip") << "PK cut short";
    fs::create_directories(root / "ads" / "12.unpacking" / "pages");

    LoopbackServer refusing("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope");
    EXPECT_FALSE(updater(refusing.url("/12.zip")).update(quick()));
    EXPECT_TRUE(packageFolder().empty());

    fs::create_directories(package);
    std::ofstream(package / "index.html") << "<html/>";
    std::ofstream(package / "tmparchive.zip") << "PK cut short";
    LoopbackServer serving(reply);
    EXPECT_TRUE(updater(serving.url("/12.zip")).update(quick()));
    EXPECT_TRUE(wholePackage());
    EXPECT_EQ(packageFolder(), std::vector<std::string>{"12"});
}

// While a package is put in place its download lies in the package's folder, where the check for a whole
// package looks: a run cut off then leaves a folder that is never taken for the package, even beside an
// index.html such as an earlier program's unpacking in place left.
TEST_F(PackageCutOffTest, TheDownloadLiesWhereTheCheckForAWholePackageLooks)
{
    static std::vector<std::string> seen;
    static bool takenForWhole;
    seen.clear();
    takenForWhole = true;
    services::hooks::packageUnpackedAside = [](const std::string& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            seen.push_back(entry.path().string());
        std::ofstream(fs::path(folder) / "index.html") << "<html/>";
        takenForWhole = services::isWholePackage(folder);
    };
    LoopbackServer serving(reply);
    EXPECT_TRUE(updater(serving.url("/12.zip")).update(quick()));
    const std::string folder = (root / "ads" / "12").string();
    EXPECT_EQ(seen, std::vector<std::string>{services::downloadArchivePath(folder)});
    EXPECT_FALSE(takenForWhole) << "a folder holding the download was taken for a whole package";
    EXPECT_TRUE(wholePackage());
    EXPECT_FALSE(fs::exists(services::downloadArchivePath(folder)));
}

// A user with no home has no packages' folder: a package named there by its id alone is never looked for
// in the working directory, let alone deleted from it.
TEST_F(PackageCutOffTest, WithoutAPackagesFolderNothingIsDeleted)
{
    const fs::path before = fs::current_path();
    fs::create_directories(root / "12");
    std::ofstream(root / "12" / "index.html") << "not a package";
    fs::current_path(root);
    services::AdUpdater(12, "", "unused").deleteFiles();
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(root / "12" / "index.html"));
}
