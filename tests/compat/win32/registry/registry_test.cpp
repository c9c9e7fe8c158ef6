#include "compat/win32/registry/registry.h"

#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/files/FullDisk.h"
#include "support/files/RegistryFiles.h"
#include "support/files/SettledFile.h"
#include "support/files/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { compat::testing::setRegistryFile(file); }
    void TearDown() override
    {
        compat::setRegistryWriteFailureHandler(nullptr);
        compat::testing::setRegistryFile("");
    }

    // Creates the key and sets one value in it, as the game's settings writer does.
    void setDword(const char* key, const char* name, DWORD value)
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    void setString(const char* key, const char* name, const std::string& text, DWORD size)
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key, &k), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), size), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // Reads a value back; false when the key or value is missing.
    bool query(const char* key, const char* name, DWORD& type, std::string& bytes)
    {
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return false;
        DWORD size = 0;
        LONG result = RegQueryValueExA(k, name, nullptr, &type, nullptr, &size);
        if (result == ERROR_SUCCESS) {
            bytes.assign(size, '?');
            result = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
        }
        RegCloseKey(k);
        return result == ERROR_SUCCESS;
    }
    DWORD dword(const char* key, const char* name)
    {
        DWORD type = 0;
        std::string bytes;
        EXPECT_TRUE(query(key, name, type, bytes));
        EXPECT_EQ(type, REG_DWORD);
        DWORD value = 0;
        if (bytes.size() == 4)
            std::memcpy(&value, bytes.data(), 4);
        return value;
    }

    testsupport::TempDir dir;
    std::string file = dir.file("config/quarrytide/registry");
};

// Every name RegEnumKeyExA gives for `key`, in index order, until it stops; `last` is what stopped it.
std::vector<std::string> enumerate(HKEY key, LONG& last)
{
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[260];
        DWORD size = sizeof name;
        last = RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (last != ERROR_SUCCESS)
            return names;
        EXPECT_EQ(size, std::strlen(name)) << "the length comes back without the zero";
        names.push_back(name);
    }
}

TEST_F(Registry, ValuesSurviveInTheFileAndNamesIgnoreCase)
{
    setDword("Software\\Vantrel\\Game", "MusicVolume", 200);
    setString("Software\\Vantrel\\Game", "language", "de", 3);

    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(dword("SOFTWARE\\vantrel\\GAME", "musicvolume"), 200u);

    // Setting under another spelling replaces the value instead of adding a second one.
    setDword("software\\VANTREL\\game", "MUSICVOLUME", 7);
    EXPECT_EQ(dword("Software\\Vantrel\\Game", "MusicVolume"), 7u);
    std::string text = testsupport::readFile(file);
    EXPECT_EQ(text.find("MUSICVOLUME"), std::string::npos) << "the first spelling is kept";
    EXPECT_NE(text.find("\"MusicVolume\"=dword:00000007"), std::string::npos) << text;
    EXPECT_NE(text.find("\"language\"=\"de\""), std::string::npos) << text;
}

TEST_F(Registry, StringsComeBackTerminatedWhateverSizeTheyWereWrittenWith)
{
    setString("Software\\A", "nul", "text", 5);   // length + 1, with its zero byte
    setString("Software\\A", "bare", "text", 4);  // length only, no zero byte
    setString("Software\\A", "cut", "te\0xt", 5); // ends at the first zero byte

    for (const char* name : {"nul", "bare"}) {
        DWORD type = 0;
        std::string bytes;
        ASSERT_TRUE(query("Software\\A", name, type, bytes)) << name;
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(bytes, std::string("text", 5)) << name;
    }
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(query("Software\\A", "cut", type, bytes));
    EXPECT_EQ(bytes, std::string("te", 3));
}

TEST_F(Registry, TooSmallBufferGetsNothingAndTheSizeNeeded)
{
    setString("Software\\A", "s", "hello", 6);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &k), ERROR_SUCCESS);
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(k, "s", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(buffer, 5), "xxxxx");
    EXPECT_EQ(RegQueryValueExA(k, "s", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

TEST_F(Registry, MissingKeysValuesAndBadArgumentsFail)
{
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading creates no file";

    setDword("Software\\A\\B", "x", 1);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &k), ERROR_SUCCESS)
        << "keys above a created key exist";
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(k, "x", 0, 3 /* binary */, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE) << "a closed handle is refused, not used";
    EXPECT_EQ(RegQueryValueExA(k, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\line\nbreak", &k), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, RootsAreSeparateAndSubKeysOpenBelowOpenKeys)
{
    setDword("Software\\A", "x", 1);
    HKEY machine = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &machine), ERROR_FILE_NOT_FOUND);

    HKEY software = nullptr;
    HKEY a = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(software, "A", 0, nullptr, 0, KEY_WRITE, nullptr, &a, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(a, "X", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(a);
    RegCloseKey(software);
}

TEST_F(Registry, DamagedFileKeepsEveryReadableValue)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    testsupport::writeFile(file, "garbage line\n"
                                 "\"orphan\"=dword:1\n"
                                 "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                                 "\"good\"=dword:0000002a\r\n"
                                 "\"toolong\"=dword:123456789\n"
                                 "\"badhex\"=dword:12g4\n"
                                 "\"open\"=\"no end\n"
                                 "\"badescape\"=\"a\\q\"\n"
                                 "\"text\"=\"a\\\\b\\\"c\\x09d\"\n"
                                 "[HKEY_NOWHERE\\X]\n"
                                 "\"lost\"=dword:1\n"
                                 "[HKEY_CURRENT_USER\\Software\\B\n"
                                 "\"alsolost\"=dword:1\n"
                                 "[HKEY_CURRENT_USER\\Software\\A]\n"
                                 "\"later\"=\"\xC4\xE3\"\n");
    EXPECT_EQ(dword("Software\\A", "good"), 42u);
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(query("Software\\A", "text", type, bytes));
    EXPECT_EQ(bytes, std::string("a\\b\"c\td", 8));
    ASSERT_TRUE(query("Software\\A", "later", type, bytes));
    EXPECT_EQ(bytes, std::string("\xC4\xE3", 3)) << "bytes above 127 pass unchanged";
    for (const char* name : {"orphan", "toolong", "badhex", "open", "badescape", "lost", "alsolost"})
        EXPECT_FALSE(query("Software\\A", name, type, bytes)) << name;

    // The next change rewrites the file with the good values intact.
    setDword("Software\\A", "new", 5);
    EXPECT_EQ(dword("Software\\A", "good"), 42u);
    EXPECT_EQ(dword("Software\\A", "new"), 5u);
}

// Storing what a value already holds leaves the file alone (no new file takes its place); a different
// value, a different type or a new value still writes it.
TEST_F(Registry, TheSameValueAgainLeavesTheFileAsItIs)
{
    setDword("Software\\A", "n", 7);
    setString("Software\\A", "s", "text", 5);
    // The file's inode and change time: a file written anew and renamed into place differs in both.
    const auto identity = [this] {
        struct stat info {};
        EXPECT_EQ(stat(file.c_str(), &info), 0);
        return std::make_tuple(info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    };
    const auto before = identity();
    setDword("Software\\A", "N", 7);
    setString("Software\\A", "s", "text", 5);
    EXPECT_EQ(identity(), before) << "an unchanged value rewrote the file";

    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"another number", [this] { setDword("Software\\A", "n", 8); }},
        {"another text", [this] { setString("Software\\A", "s", "other", 6); }},
        {"another type", [this] { setString("Software\\A", "n", "8", 2); }},
        {"a new value", [this] { setDword("Software\\A", "m", 0); }},
    };
    for (const Change& change : changes) {
        const auto last = identity();
        change.make();
        EXPECT_NE(identity(), last) << change.what;
    }
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(query("Software\\A", "n", type, bytes));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(dword("Software\\A", "m"), 0u);
}

TEST_F(Registry, ControlBytesAndQuotesRoundTripThroughTheFile)
{
    std::string awkward = "line1\nline2\r\t\"quoted\" back\\slash ]";
    setString("Software\\A", "a\"b", awkward, static_cast<DWORD>(awkward.size()));
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(query("Software\\A", "a\"b", type, bytes));
    EXPECT_EQ(bytes, awkward + '\0');
}

TEST_F(Registry, WritesGoThroughATemporaryFileAndFailuresAreReported)
{
    setDword("Software\\A", "x", 1);
    setDword("Software\\A", "y", 2);
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    auto isOurs = [](const std::filesystem::path& name) { return name == "registry" || name == "registry.lock"; };
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(isOurs(entry.path().filename())) << entry.path() << ": no temporary file is left behind";

    // A registry file that cannot be replaced (here a folder stands in its place) makes the write
    // fail visibly, and the temporary file goes away.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    HKEY k = nullptr;
    // Making the key writes nothing, so nothing fails there: its value does.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\A", &k), ERROR_SUCCESS);
    DWORD two = 2;
    EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_CANTWRITE);
    RegCloseKey(k);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(isOurs(entry.path().filename())) << entry.path();
}

// The registry files each failed write was told for, and why. The handler reads the registry itself, as
// a message box's window procedure may: it is called with the registry's lock let go.
std::vector<std::string> toldFailures;
std::vector<compat::RegistryWriteFailure> toldReasons;
void recordFailure(const std::string& path, compat::RegistryWriteFailure why)
{
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &k) == ERROR_SUCCESS)
        RegCloseKey(k);
    toldFailures.push_back(path);
    toldReasons.push_back(why);
}
using Why = compat::RegistryWriteFailure;

LONG trySetDword(const char* key, const char* name, DWORD value)
{
    HKEY k = nullptr;
    if (LONG error = RegCreateKeyA(HKEY_CURRENT_USER, key, &k); error != ERROR_SUCCESS)
        return error;
    LONG result = RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(k);
    return result;
}

// However many changes fail, the failure is told once, with the registry file's path and what stands in
// the way: a folder or a pipe in the file's place, or a disk without room; once a change was written
// again, the next failure is told again.
TEST_F(Registry, AWriteThatFailsIsToldOnceUntilOneSucceeds)
{
    compat::setRegistryWriteFailureHandler(recordFailure);
    setDword("Software\\A", "n", 1);
    std::optional<testsupport::FullDisk> full;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        Why why;
    } cases[] = {
        {"a folder in the file's place",
         [&] {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         [&] { std::filesystem::remove(file); }, Why::NotAFile},
        {"a pipe in the file's place",
         [&] {
             std::filesystem::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         [&] { std::filesystem::remove(file); }, Why::NotAFile},
        {"a full disk", [&] { full.emplace(); }, [&] { full.reset(); }, Why::NotWritten},
    };
    for (const Case& c : cases) {
        toldFailures.clear();
        toldReasons.clear();
        for (int time = 0; time < 2; ++time) {
            c.spoil();
            EXPECT_EQ(trySetDword("Software\\A", "n", 10), ERROR_CANTWRITE) << c.what;
            EXPECT_EQ(trySetDword("Software\\A", "n", 11), ERROR_CANTWRITE) << c.what;
            // A key made without a value writes nothing: it neither fails nor is told.
            HKEY k = nullptr;
            EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\B", &k), ERROR_SUCCESS) << c.what;
            RegCloseKey(k);
            c.mend();
            EXPECT_EQ(toldFailures, std::vector<std::string>(time + 1, file)) << c.what;
            EXPECT_EQ(toldReasons, std::vector<Why>(time + 1, c.why)) << c.what;
            EXPECT_EQ(trySetDword("Software\\A", "n", 12 + time), ERROR_SUCCESS) << c.what;
            EXPECT_EQ(testsupport::readFile(file).find("Software\\B"), std::string::npos) << c.what;
        }
    }
    compat::setRegistryWriteFailureHandler(nullptr);
}

// As an ordinary user: a registry folder the user may not write keeps the file as it was, and a
// registry file the user may not read is never replaced by the little a change knows of it. Both are
// told once.
TEST_F(Registry, ARegistryTheUserMayNotWriteOrReadIsKeptAndTold)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    setDword("Software\\A", "n", 1);
    const std::string before = testsupport::readFile(file);
    // The player's own folders and file, as the unprivileged user's.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    for (const std::filesystem::path& mine :
         {folder.parent_path(), folder, std::filesystem::path(file), std::filesystem::path(file + ".lock")})
        testsupport::giveToCaseUser(mine);
    compat::setRegistryWriteFailureHandler(recordFailure);

    struct Case {
        const char* what;
        std::filesystem::perms folderMode;
        std::filesystem::perms fileMode;
        bool readable;
        Why why;
    } cases[] = {
        {"a read-only folder", std::filesystem::perms(0555), std::filesystem::perms(0644), true, Why::NotWritten},
        {"a file the user may not read", std::filesystem::perms(0755), std::filesystem::perms(0), false, Why::NotRead},
    };
    for (const Case& c : cases) {
        std::filesystem::permissions(folder, c.folderMode);
        std::filesystem::permissions(file, c.fileMode);
        const int status = testsupport::runUnprivileged([&] {
            toldFailures.clear();
            toldReasons.clear();
            EXPECT_EQ(trySetDword("Software\\A", "n", 2), ERROR_CANTWRITE) << c.what;
            EXPECT_EQ(trySetDword("Software\\A", "m", 3), ERROR_CANTWRITE) << c.what;
            EXPECT_EQ(toldFailures, std::vector<std::string>{file}) << c.what;
            EXPECT_EQ(toldReasons, std::vector<Why>{c.why}) << c.what;
            // The value the file held is known only where it could be read.
            HKEY k = nullptr;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &k), ERROR_SUCCESS) << c.what;
            const LONG query = RegQueryValueExA(k, "n", nullptr, nullptr, nullptr, nullptr);
            RegCloseKey(k);
            EXPECT_EQ(query, c.readable ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND) << c.what;
        });
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        if (status == testsupport::kCannotDrop)
            GTEST_SKIP() << "the unprivileged user 65534 cannot be taken on here";
        EXPECT_EQ(status, 0) << c.what << ": the case failed as the unprivileged user (see above)";
        EXPECT_EQ(testsupport::readFile(file), before) << c.what;
    }
    compat::setRegistryWriteFailureHandler(nullptr);
}

TEST_F(Registry, HandEditedFileIsReadAndWhatCannotBeReadIsReportedWhenItIsDropped)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    testsupport::writeFile(file, "\xEF\xBB\xBF[HKEY_CURRENT_USER\\Software\\A]  \n"
                                 "\"spaced\" = dword:0000002a  \n"
                                 "  \"tabbed\"\t=\t\"text\"\t\r\n"
                                 "\"broken\"=dword:xyz\n"
                                 "\"kept\"=dword:1\n");
    EXPECT_EQ(dword("Software\\A", "spaced"), 42u);
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(query("Software\\A", "tabbed", type, bytes));
    EXPECT_EQ(bytes, std::string("text", 5));

    // Reading reports nothing; the write that drops the damaged line names it and its number, in one line.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dword("Software\\A", "kept"), 1u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    setDword("Software\\A", "new", 5);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("1 line that cannot be read (line 4: \"broken\"=dword:xyz)"), std::string::npos) << log;
    EXPECT_EQ(dword("Software\\A", "spaced"), 42u);
    EXPECT_EQ(dword("Software\\A", "new"), 5u);
    // The file written holds no damage any more: the next write reports nothing.
    ::testing::internal::CaptureStderr();
    setDword("Software\\A", "newer", 6);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The damaged line is shown with every byte that is not printable ASCII escaped: control codes, C1
// control codes (0x80 to 0x9F) and every other byte above 0x7F never reach the terminal as they are.
TEST_F(Registry, ADamagedLineReachesTheTerminalOnlyAsPrintableText)
{
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"\"a\x1B[2J\"=dword:xyz", "\"a\\x1B[2J\"=dword:xyz"},
        {"\"b\x85\x9B"
         "31m\"=dword:xyz",
         "\"b\\x85\\x9B31m\"=dword:xyz"},
        {"\"c\x7F\xA0\xC3\xA9\xFF\"=dword:xyz", "\"c\\x7F\\xA0\\xC3\\xA9\\xFF\"=dword:xyz"},
    };
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        testsupport::writeFile(file, "[HKEY_CURRENT_USER\\Software\\A]\n" + c.line + "\n");
        ::testing::internal::CaptureStderr();
        setDword("Software\\A", "new", 5);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("(line 2: " + c.shown + ")"), std::string::npos) << log;
        for (unsigned char byte : log)
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << static_cast<int>(byte);
    }
}

// The bytes this process has read from files so far.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return -1;
}

// A damaged file of 100 MB: the registry reads its first MiB and no more, keeps what was sound there,
// and the write that drops the rest says so in one line, however many lines were damaged.
TEST_F(Registry, AHugeDamagedFileIsReadOnlyAsFarAsTheLimitAndReportedInOneLine)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string text = "[HKEY_CURRENT_USER\\Software\\A]\n\"good\"=dword:0000002a\n";
    for (int line = 0; text.size() < 2 * compat::kRegistryFileLimit; ++line)
        text += "garbage " + std::to_string(line) + "\n";
    text += "[HKEY_CURRENT_USER\\Software\\A]\n\"late\"=dword:00000001\n";
    testsupport::writeFile(file, text);
    // The rest of the 100 MB reads as zero bytes without a line end (and takes no room on the disk).
    std::filesystem::resize_file(file, 100 << 20);
    ASSERT_GT(bytesRead(), 0) << "no count of bytes read";

    // A call reads the file once at most, and no further than the limit.
    const long long before = bytesRead();
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_LE(bytesRead() - before, static_cast<long long>(compat::kRegistryFileLimit + 65536));
    EXPECT_EQ(dword("Software\\A", "good"), 42u);
    DWORD type = 0;
    std::string bytes;
    EXPECT_FALSE(query("Software\\A", "late", type, bytes)) << "past the limit";

    ::testing::internal::CaptureStderr();
    setDword("Software\\A", "new", 5);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log.substr(0, 2000);
    EXPECT_NE(log.find("lines that cannot be read (line 3: garbage 0)"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("everything past its first 1048576 bytes"), std::string::npos) << log.substr(0, 2000);
    EXPECT_LT(std::filesystem::file_size(file), 1024u);
    EXPECT_EQ(dword("Software\\A", "good"), 42u);
    EXPECT_EQ(dword("Software\\A", "new"), 5u);
}

// The file is parsed once and kept: calls that find it unchanged on disk do not read it again.
TEST_F(Registry, AnUnchangedFileIsReadOnce)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string text = "[HKEY_CURRENT_USER\\Software\\A]\n\"n\"=dword:00000007\n";
    for (int key = 0; key < 100; ++key)
        text += "[HKEY_CURRENT_USER\\Software\\A\\" + std::to_string(key) + "]\n\"url\"=\"http://example/\"\n";
    testsupport::writeFile(file, text);
    // As an earlier run left it: older than the file system's clock can blur.
    testsupport::waitUntilFileTimesSettle(file);

    const long long before = bytesRead();
    for (int round = 0; round < 50; ++round) {
        EXPECT_EQ(dword("Software\\A", "n"), 7u);
        HKEY a = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &a), ERROR_SUCCESS);
        LONG last = ERROR_SUCCESS;
        EXPECT_EQ(enumerate(a, last).size(), 100u);
        RegCloseKey(a);
    }
    EXPECT_LT(bytesRead() - before, static_cast<long long>(2 * text.size()));
}

// Sets "n" of Software\A to `value` from another process, as a second copy of the game would: true when
// its write worked and it ended within 30 s.
bool writeFromAnotherProcess(DWORD value)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        HKEY k = nullptr;
        const bool ok = RegCreateKeyA(HKEY_CURRENT_USER, "Software\\A", &k) == ERROR_SUCCESS &&
                        RegSetValueExA(k, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) == ERROR_SUCCESS;
        _exit(ok ? 0 : 1);
    }
    return testsupport::waitForChild(child, 30) == 0;
}

// A change made by someone else is seen at the next call: another process's write, and a hand edit in
// place of the same size, made at once, within the same tick of the file system's clock as the read
// before it (same inode, same size, perhaps the same times).
TEST_F(Registry, ChangesMadeElsewhereAreSeenAtTheNextCall)
{
    setDword("Software\\A", "n", 1);
    EXPECT_EQ(dword("Software\\A", "n"), 1u);
    ASSERT_TRUE(writeFromAnotherProcess(2)) << "the other process's write failed or did not end within 30 s";
    EXPECT_EQ(dword("Software\\A", "n"), 2u);

    for (DWORD round = 3; round < 40; ++round) {
        std::string text = testsupport::readFile(file);
        const size_t at = text.find("dword:");
        ASSERT_NE(at, std::string::npos);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(round));
        text.replace(at + 6, 8, digits);
        std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        EXPECT_EQ(dword("Software\\A", "n"), round);
    }
}

// Once the copy in memory has settled (the file's times lie well behind the last read, and calls stop
// comparing bytes), a change is still seen at the next call: another process's write, which puts a new
// file in place, and a hand edit of the same size in place, which only moves the file's times.
TEST_F(Registry, ChangesAfterTheCopyHasSettledAreSeen)
{
    // Large enough that reading it again stands out from reading the process's own figures.
    setString("Software\\B", "padding", std::string(4000, 'x'), 4001);
    setDword("Software\\A", "n", 1);
    const std::function<void()> changes[] = {
        [&] {
            ASSERT_TRUE(writeFromAnotherProcess(2)) << "the other process's write failed or did not end within 30 s";
        },
        [&] {
            std::string text = testsupport::readFile(file);
            const size_t at = text.find("dword:00000002");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 14, "dword:00000003");
            std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out)
                .write(text.data(), static_cast<std::streamsize>(text.size()));
        },
    };
    DWORD expected = 1;
    for (const auto& change : changes) {
        SCOPED_TRACE(expected);
        testsupport::waitUntilFileTimesSettle(file);
        EXPECT_EQ(dword("Software\\A", "n"), expected); // read at a moment the file is older than a tick
        const long long before = bytesRead();
        EXPECT_EQ(dword("Software\\A", "n"), expected);
        ASSERT_LT(bytesRead() - before, 4000) << "the copy has not settled: the change below would show anyway";

        change();
        ++expected;
        EXPECT_EQ(dword("Software\\A", "n"), expected);
    }
}

TEST_F(Registry, ConcurrentWritersFromSeveralProcessesLoseNothing)
{
    constexpr int processes = 24, valuesEach = 4;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each process opens its key afresh for every value, as separate settings writers do.
            for (int v = 0; v < valuesEach; ++v) {
                std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
                HKEY k = nullptr;
                DWORD number = static_cast<DWORD>(p * 100 + v);
                bool ok = RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Shared", &k) == ERROR_SUCCESS &&
                          RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4) ==
                              ERROR_SUCCESS;
                RegCloseKey(k);
                if (!ok)
                    _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
        EXPECT_EQ(testsupport::waitForChild(child, 60), 0) << "a writer failed or did not end within 60 s";
    for (int p = 0; p < processes; ++p)
        for (int v = 0; v < valuesEach; ++v) {
            std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
            EXPECT_EQ(dword("Software\\Shared", name.c_str()), static_cast<DWORD>(p * 100 + v)) << name;
        }
}

TEST_F(Registry, EnumerationListsDirectSubKeysOnceInNameOrder)
{
    setDword("Software\\P\\b", "x", 1);
    setDword("Software\\P\\A", "x", 1);
    setDword("Software\\P\\c\\deep", "x", 1);
    setDword("Software\\P\\a", "x", 2);        // the same key as "A"
    setDword("Software\\Pz\\notmine", "x", 1); // a sibling whose name starts alike
    setDword("Software\\p12", "x", 1);

    HKEY p = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\p", 0, KEY_READ, &p), ERROR_SUCCESS);
    LONG last = ERROR_SUCCESS;
    EXPECT_EQ(enumerate(p, last), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(last, ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(enumerate(HKEY_CURRENT_USER, last), std::vector<std::string>{"Software"});
    EXPECT_EQ(enumerate(HKEY_LOCAL_MACHINE, last), std::vector<std::string>{});
    EXPECT_EQ(last, ERROR_NO_MORE_ITEMS);

    // A buffer without room for the zero gets nothing and keeps its size; one with room gets the name,
    // an empty class and a zero time.
    setDword("Software\\Q\\four", "x", 1);
    HKEY q = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Q", 0, KEY_READ, &q), ERROR_SUCCESS);
    char name[5] = {'?', '?', '?', '?', '?'};
    DWORD size = 4;
    EXPECT_EQ(RegEnumKeyExA(q, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(name, 5), "?????");
    size = 5;
    char keyClass[4] = {'?', '?', '?', '?'};
    DWORD classSize = sizeof keyClass;
    FILETIME written{7, 7};
    EXPECT_EQ(RegEnumKeyExA(q, 0, name, &size, nullptr, keyClass, &classSize, &written), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "four");
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(keyClass[0], '\0');
    EXPECT_EQ(classSize, 0u);
    EXPECT_EQ(written.dwLowDateTime | written.dwHighDateTime, 0u);
    EXPECT_EQ(RegEnumKeyExA(q, 0, nullptr, &size, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);

    // Deleting while enumerating: each call reads the registry as it is now.
    ASSERT_EQ(RegDeleteKeyA(q, "four"), ERROR_SUCCESS);
    size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(q, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Q"), ERROR_SUCCESS);
    EXPECT_EQ(RegEnumKeyExA(q, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND)
        << "a handle on a deleted key finds nothing";
    RegCloseKey(q);
    EXPECT_EQ(RegEnumKeyExA(q, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    RegCloseKey(p);
}

TEST_F(Registry, DeletingAKeyTakesItsValuesAndLeavesItsNeighbours)
{
    setDword("Software\\V\\parent\\child", "x", 1);
    setDword("Software\\V\\leaf", "gone", 1);
    setDword("Software\\V\\leafy", "kept", 2);
    setDword("Software\\V", "own", 3);

    struct Case {
        const char* subKey;
        LONG result;
    } cases[] = {
        {"Software\\V\\missing", ERROR_FILE_NOT_FOUND},
        {"Software\\V\\parent", ERROR_ACCESS_DENIED}, // it still has a sub-key
        {"", ERROR_ACCESS_DENIED},                    // the root itself
        {nullptr, ERROR_INVALID_PARAMETER},
        {"Software\\line\nbreak", ERROR_INVALID_PARAMETER},
        {"SOFTWARE\\v\\LEAF", ERROR_SUCCESS},
        {"Software\\V\\leaf", ERROR_FILE_NOT_FOUND}, // already gone
        {"Software\\V\\parent\\child\\", ERROR_SUCCESS},
        {"Software\\V\\parent", ERROR_SUCCESS}, // its last sub-key went before it
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, c.subKey), c.result) << (c.subKey ? c.subKey : "(null)");

    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(dword("Software\\V\\leafy", "kept"), 2u);
    EXPECT_EQ(dword("Software\\V", "own"), 3u);
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\V\\leaf", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    std::string text = testsupport::readFile(file);
    EXPECT_EQ(text.find("leaf]"), std::string::npos) << text;
    EXPECT_EQ(text.find("parent"), std::string::npos) << text;

    // A key made again after its deletion starts without the old values.
    setDword("Software\\V\\leaf", "new", 4);
    EXPECT_FALSE(query("Software\\V\\leaf", "gone", type, bytes));

    // Below an open key, and through a temporary file like every other change.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\V", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(k, "leaf"), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_FALSE(query("Software\\V\\leaf", "new", type, bytes));
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry" || name == "registry.lock") << name;
    }
}

// `levels` names "\\d" below the path: a key that many levels deeper.
std::string deeper(const std::string& path, int levels)
{
    std::string deep = path;
    for (int level = 0; level < levels; ++level)
        deep += "\\d";
    return deep;
}

// A key line whose name no call could give (one holding a 0 byte or another control byte, one past the
// registry's 255 characters, one more than 512 levels below its root) is a damaged line: read in, such a
// key could never be opened or deleted, nor therefore the key above it, and a package dropped from the
// settings would stay in the registry for good.
TEST_F(Registry, AKeyNoCallCouldNameIsDamagedAndLeavesItsParentDeletable)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::string longest(255, 'n');
    const std::string zero(1, '\0');
    const std::string lines[] = {
        "[HKEY_CURRENT_USER\\Software\\P\\5]",
        "\"kept\"=dword:1",
        "[HKEY_CURRENT_USER\\Software\\P\\5\\" + zero + "x]",
        "\"lost\"=dword:2",
        "[HKEY_CURRENT_USER\\Software\\P\\5\\tab\tx]",
        "\"lost\"=dword:5",
        "[HKEY_CURRENT_USER\\Software\\P\\5\\" + longest + "n]",
        "\"lost\"=dword:3",
        "[" + deeper("HKEY_CURRENT_USER\\Software\\P\\5", 510) + "]", // 513 levels below the root
        "\"lost\"=dword:6",
        "[HKEY_CURRENT_USER\\Software\\Q\\" + longest + "]",
        "\"longest\"=dword:4",
        "[" + deeper("HKEY_CURRENT_USER\\Software\\Q", 510) + "]", // 512 levels below the root
        "\"deepest\"=dword:7",
    };
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    testsupport::writeFile(file, text);
    EXPECT_EQ(dword("Software\\P\\5", "kept"), 1u);
    EXPECT_EQ(dword(("Software\\Q\\" + longest).c_str(), "longest"), 4u) << "a name at the limit is sound";
    EXPECT_EQ(dword(deeper("Software\\Q", 510).c_str(), "deepest"), 7u) << "a key at the deepest level is sound";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\P\\5", 0, KEY_READ, &key), ERROR_SUCCESS);
    LONG last = 0;
    EXPECT_EQ(enumerate(key, last), std::vector<std::string>{});
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\P\\5"), ERROR_SUCCESS);
}

// No call makes a key the file could not read back: a name past 255 characters, a key more than 512
// levels below its root. Keys at those limits are made, written and found.
TEST_F(Registry, NoCallMakesAKeyTheFileCouldNotReadBack)
{
    const struct {
        std::string subKey;
        LONG result;
    } cases[] = {
        {"Software\\" + std::string(255, 'n'), ERROR_SUCCESS},
        {"Software\\" + std::string(256, 'n'), ERROR_INVALID_PARAMETER},
        {deeper("Software", 511), ERROR_SUCCESS},
        {deeper("Software", 512), ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subKey.size());
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, c.subKey.c_str(), &k), c.result);
        if (k != nullptr) {
            const DWORD one = 1; // a key is written with its first value
            EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
            RegCloseKey(k);
        }
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.subKey.c_str(), 0, KEY_READ, &k),
                  c.result == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
        if (k != nullptr)
            RegCloseKey(k);
    }
    // Read back as a later run reads it: every key made, none damaged.
    const std::string text = testsupport::readFile(file);
    testsupport::writeFile(file + ".copy", text);
    std::filesystem::rename(file + ".copy", file);
    ::testing::internal::CaptureStderr();
    setDword("Software", "n", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, deeper("Software", 511).c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

// Every line stands for the keys above it, and a file costs what its lines spell: lines 512 levels deep,
// each below a key of its own, are written back no longer than they were read (not as every implied
// key's full path), and every implied key is there to open, enumerate and, once its sub-keys are gone,
// delete.
TEST_F(Registry, DeepLinesAreWrittenBackNoLongerThanTheyWereRead)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string text;
    for (int line = 0; line < 64; ++line)
        text += "[" + deeper("HKEY_CURRENT_USER\\Software\\D\\" + std::to_string(line), 509) +
                "]\n\"n\"=dword:" + std::to_string(line % 10) + "\n";
    // Lines through the chain of the first: one ends inside it, one leaves it halfway down.
    text += "[HKEY_CURRENT_USER\\Software\\D\\0\\d\\d]\n\"inside\"=dword:1\n";
    text += "[" + deeper("HKEY_CURRENT_USER\\Software\\D\\0", 200) + "\\e]\n\"branch\"=dword:2\n";
    testsupport::writeFile(file, text);

    const std::string deepest = deeper("Software\\D\\0", 509);
    EXPECT_EQ(dword(deepest.c_str(), "n"), 0u);
    EXPECT_EQ(dword("Software\\D\\0\\d\\d", "inside"), 1u);
    EXPECT_EQ(dword((deeper("Software\\D\\0", 200) + "\\e").c_str(), "branch"), 2u);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, deeper("Software\\D\\0", 200).c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    LONG last = 0;
    EXPECT_EQ(enumerate(k, last), (std::vector<std::string>{"d", "e"}));
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\D", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(enumerate(k, last).size(), 64u);
    RegCloseKey(k);

    setDword("Software\\D", "new", 5);
    EXPECT_LE(std::filesystem::file_size(file), text.size() + 1024);
    // A deleted key leaves the keys above it, itself without sub-keys now, and deletable in turn.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, deeper("Software\\D\\1", 509).c_str()), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, deeper("Software\\D\\1", 507).c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, deeper("Software\\D\\1", 508).c_str()), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, deeper("Software\\D\\1", 507).c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(dword(deepest.c_str(), "n"), 0u);
    EXPECT_EQ(dword("Software\\D", "new"), 5u);
    EXPECT_LE(std::filesystem::file_size(file), text.size() + 1024);
}

// Every line the registry read is kept, however much longer the game would write it: a file made by hand
// just under the limit (a first comment shorter than the game's, no line end after its last line), and one
// whose control bytes the game writes as four characters each, read whole. A change after which the file,
// as the game writes it, would be longer than the limit is refused, told once as a full file, and the file
// stays byte for byte: nothing read is dropped to make room, nor told as damage. A change that brings the
// file within the limit is written, and what it wrote reads back whole.
TEST_F(Registry, AFileReadWholeIsNeverCutToMakeRoomForAChange)
{
    std::string controlBytes = "[HKEY_CURRENT_USER\\Software\\Hand\\k1]\n";
    const std::string raw(250, '\x01');
    for (int value = 0; controlBytes.size() < compat::kRegistryFileLimit / 2; ++value) // half a MiB, written as two
        controlBytes += "\"" + std::to_string(value) + "\"=\"" + raw + "\"\n";
    controlBytes += "[HKEY_CURRENT_USER\\Software\\Hand\\k0]\n\"last\"=\"z\"\n";
    const struct Case {
        const char* what;
        std::string text;
        const char* shrink; // a key whose deletion brings the file within the limit
    } cases[] = {
        {"made by hand just under the limit", testsupport::handMadeRegistryText(), "Software\\Hand\\k0"},
        {"control bytes written as four characters", controlBytes, "Software\\Hand\\k1"},
    };
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    compat::setRegistryWriteFailureHandler(recordFailure);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(file, c.text);
        toldFailures.clear();
        toldReasons.clear();
        // The file's last line: "last" in the last key named.
        const std::size_t lastKeyLine = c.text.rfind("[HKEY_CURRENT_USER\\") + 19;
        const std::string lastKey = c.text.substr(lastKeyLine, c.text.find(']', lastKeyLine) - lastKeyLine);
        const auto lastLineRead = [&] {
            DWORD type = 0;
            std::string bytes;
            return query(lastKey.c_str(), "last", type, bytes) && type == REG_SZ && bytes.size() >= 2 &&
                   bytes[bytes.size() - 2] == 'z';
        };
        EXPECT_TRUE(lastLineRead());

        // The game's first start: its own key and its values.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(trySetDword("Software\\Game", "n", 1), ERROR_CANTWRITE);
        EXPECT_EQ(trySetDword(lastKey.c_str(), "n", 1), ERROR_CANTWRITE);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("Registry file " + file + " is full: ", 0), 0u) << said;
        EXPECT_EQ(toldReasons, std::vector<Why>{Why::Full});
        EXPECT_TRUE(testsupport::readFile(file) == c.text) << "the file did not stay byte for byte";
        EXPECT_TRUE(lastLineRead());

        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, c.shrink), ERROR_SUCCESS);
        said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "") << "nothing was dropped";
        EXPECT_LE(std::filesystem::file_size(file), compat::kRegistryFileLimit);
        // Read afresh from the disk: the registry looks at another file in between.
        compat::testing::setRegistryFile(file + ".elsewhere");
        EXPECT_FALSE(lastLineRead());
        compat::testing::setRegistryFile(file);
        EXPECT_TRUE(lastLineRead());
    }
    compat::setRegistryWriteFailureHandler(nullptr);
}

// A file filled to within a few bytes of what the registry reads (by hand, or by another program) has no
// room for a change: each change the game makes is refused, which is told once, as a full file (not as a
// disk without room), in one line on the terminal and once to the handler, however many changes fail;
// once a change that fits was written, the next refusal is told again.
TEST_F(Registry, AFileWithNoRoomForAChangeIsToldOnceAsFull)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::size_t room = 10; // less than any new value or key takes
    const std::string text = testsupport::fullRegistryText(room);
    ASSERT_EQ(text.size(), compat::kRegistryFileLimit - room);
    const std::size_t lastText = text.size() - text.rfind("\"last\"=\"") - 10; // the y's of its last value
    testsupport::writeFile(file, text);
    compat::setRegistryWriteFailureHandler(recordFailure);
    toldFailures.clear();
    toldReasons.clear();
    const std::string toldLine = "Registry file " + file + " is full: ";
    const auto failMany = [&] {
        ::testing::internal::CaptureStderr();
        for (DWORD n = 0; n < 20; ++n) {
            const std::string name = "n" + std::to_string(n);
            EXPECT_EQ(trySetDword("Software\\Other", name.c_str(), n), ERROR_CANTWRITE) << name;
            EXPECT_EQ(trySetDword("Software\\Game", name.c_str(), n), ERROR_CANTWRITE) << name;
        }
        return ::testing::internal::GetCapturedStderr();
    };

    std::string said = failMany();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind(toldLine, 0), 0u) << said;
    EXPECT_EQ(toldFailures, std::vector<std::string>{file});
    EXPECT_EQ(toldReasons, std::vector<Why>{Why::Full});
    EXPECT_EQ(testsupport::readFile(file), text);

    // A change that takes no more room is written; the next refusal is told again.
    setString("Software\\Other", "last", std::string(lastText, 'z'), static_cast<DWORD>(lastText));
    EXPECT_EQ(std::filesystem::file_size(file), text.size());
    said = failMany();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind(toldLine, 0), 0u) << said;
    EXPECT_EQ(toldReasons, std::vector<Why>(2, Why::Full));
    compat::setRegistryWriteFailureHandler(nullptr);
}

// The keys the game's first start stores its values in: its registry script's installation key, then the
// key of its own options.
const char kInstallationKey[] = "Software\\Vantrel\\games\\4107\\zevuzuded";
const char kGameKey[] = "Software\\Vantrel\\Quarrytide";

// What the game's first start stores, in its order, each value as the game stores it: its key made
// (RegCreateKeyEx), then the value set in it. The results of the values set, in order.
std::vector<LONG> storeAsTheGameStarts()
{
    const struct Stored {
        const char* key;
        const char* name;
        const char* text; // a REG_SZ value, else the REG_DWORD `number`
        DWORD number;
    } stored[] = {
        {kInstallationKey, "version", "1.1.0", 0},
        {kInstallationKey, "updateurl", "http://update.quarrytide.invalid/check", 0},
        {kInstallationKey, "downloadurl", "http://www.quarrytide.invalid/download", 0},
        {kInstallationKey, "moregamesurl", "http://www.quarrytide.invalid/games", 0},
        {kInstallationKey, "debugurl", "http://report.quarrytide.invalid/report", 0},
        {kInstallationKey, "gamesetid", nullptr, 1},
        {kInstallationKey, "skinnedgameid", nullptr, 0x1013},
        {kInstallationKey, "adinterval", nullptr, 0},
        {kInstallationKey, "adminseconds", nullptr, 0},
        {kGameKey, "lookandfeel", "", 0},
        {kGameKey, "country", "", 0},
        {kGameKey, "language", "", 0},
        {kGameKey, "shutdowncorrect", nullptr, 0},
        {kGameKey, "sfxvolume", nullptr, 255},
        {kGameKey, "musicvolume", nullptr, 128},
        {kGameKey, "fullscreenwarning", nullptr, 1},
        {kGameKey, "fullscreen", nullptr, 1},
    };
    std::vector<LONG> results;
    for (const Stored& value : stored) {
        HKEY k = nullptr;
        const LONG made = RegCreateKeyExA(HKEY_CURRENT_USER, value.key, 0, const_cast<char*>(""),
                                          REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k, nullptr);
        EXPECT_EQ(made, ERROR_SUCCESS) << value.key;
        if (made != ERROR_SUCCESS) {
            results.push_back(made);
            continue;
        }
        if (value.text != nullptr)
            results.push_back(RegSetValueExA(k, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                                             static_cast<DWORD>(std::strlen(value.text) + 1)));
        else
            results.push_back(
                RegSetValueExA(k, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number), 4));
        RegCloseKey(k);
    }
    return results;
}

// A settings file the game wrote, with little room left, at the game's first start. Its first change is
// the installation key with that key's first value: 59 bytes for the key's line and the blank line before
// it, 18 for the value's line; the smallest change to its own key takes 62. With less room than any whole
// change, nothing the game stores is written, nor any key on its own: the file stays byte for byte, the
// terminal hears of it in one line and the handler once, and the keys made are there for the run to open.
// With room for exactly the first change, it is written whole, the file is then as long as the most the
// registry reads, and read again, as the next run reads it, it is whole.
TEST_F(Registry, TheGamesFirstChangeIsWrittenWholeOrNotAtAll)
{
    const std::string keyLine = std::string("\n[HKEY_CURRENT_USER\\") + kInstallationKey + "]\n";
    const std::string valueLine = "\"version\"=\"1.1.0\"\n";
    ASSERT_EQ(keyLine.size(), 59u);
    ASSERT_EQ(keyLine.size() + valueLine.size(), 77u);
    compat::setRegistryWriteFailureHandler(recordFailure);
    for (const std::size_t room : {48u, 49u, 58u, 59u, 77u}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        // A file of its own for each, so that each is told as the first full file.
        const std::string full = dir.file("room" + std::to_string(room) + "/registry");
        compat::testing::setRegistryFile(full);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        const std::string text = testsupport::fullRegistryText(room);
        ASSERT_EQ(text.size(), compat::kRegistryFileLimit - room);
        const std::size_t lastText = text.size() - text.rfind("\"last\"=\"") - 10; // the y's of its last value
        testsupport::writeFile(full, text);
        toldFailures.clear();
        toldReasons.clear();

        ::testing::internal::CaptureStderr();
        const std::vector<LONG> results = storeAsTheGameStarts();
        const std::string said = ::testing::internal::GetCapturedStderr();
        const bool fits = room >= keyLine.size() + valueLine.size();
        std::vector<LONG> expected(results.size(), ERROR_CANTWRITE);
        if (fits)
            expected[0] = ERROR_SUCCESS;
        EXPECT_EQ(results, expected);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("Registry file " + full + " is full: ", 0), 0u) << said;
        EXPECT_EQ(toldFailures, std::vector<std::string>{full});
        EXPECT_EQ(toldReasons, std::vector<Why>{Why::Full});
        const std::string now = testsupport::readFile(full);
        if (fits) {
            EXPECT_EQ(now.size(), compat::kRegistryFileLimit);
            EXPECT_TRUE(now == text + keyLine + valueLine) << "the change was not written whole";
        } else {
            EXPECT_TRUE(now == text) << "the file did not stay byte for byte";
        }
        for (const char* made : {kInstallationKey, kGameKey}) {
            HKEY k = nullptr;
            EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, made, 0, KEY_READ, &k), ERROR_SUCCESS) << made;
            RegCloseKey(k);
        }

        // Read afresh from the disk: the registry looks at another file in between.
        compat::testing::setRegistryFile(full + ".elsewhere");
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kInstallationKey, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
        compat::testing::setRegistryFile(full);
        ::testing::internal::CaptureStderr();
        DWORD type = 0;
        std::string bytes;
        EXPECT_TRUE(query("Software\\Other", "last", type, bytes));
        EXPECT_EQ(bytes, std::string(lastText, 'y') + '\0');
        EXPECT_EQ(query(kInstallationKey, "version", type, bytes), fits);
        // Written again as it was read: nothing was cut off to be dropped, nor damaged.
        setString("Software\\Other", "last", std::string(lastText, 'z'), static_cast<DWORD>(lastText));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(std::filesystem::file_size(full), now.size());
    }
    compat::setRegistryWriteFailureHandler(nullptr);
}

// At the limit itself: a change after which the file is exactly as long as the most the registry reads is
// written, and reads back whole; one that would make it a byte longer is refused, and the file stays byte
// for byte.
TEST_F(Registry, AChangeUpToTheLimitIsWrittenAndOneByteMoreIsRefused)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::size_t room = 100;
    const std::string text = testsupport::fullRegistryText(room);
    const std::size_t lastText = text.size() - text.rfind("\"last\"=\"") - 10; // the y's of its last value
    testsupport::writeFile(file, text);
    compat::setRegistryWriteFailureHandler(recordFailure);
    toldReasons.clear();
    // "fill"="..." and its line end: 10 characters besides the text.
    const auto fill = [&](std::size_t size) {
        const std::string filling(size, 'f');
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_WRITE, &k), ERROR_SUCCESS);
        const LONG result = RegSetValueExA(k, "fill", 0, REG_SZ, reinterpret_cast<const BYTE*>(filling.c_str()),
                                           static_cast<DWORD>(size + 1));
        RegCloseKey(k);
        return result;
    };
    EXPECT_EQ(fill(room - 10 + 1), ERROR_CANTWRITE);
    EXPECT_TRUE(testsupport::readFile(file) == text) << "the file did not stay byte for byte";
    EXPECT_EQ(toldReasons, std::vector<Why>{Why::Full});

    EXPECT_EQ(fill(room - 10), ERROR_SUCCESS);
    const std::string written = testsupport::readFile(file);
    EXPECT_EQ(written.size(), compat::kRegistryFileLimit);
    EXPECT_TRUE(written == text + "\"fill\"=\"" + std::string(room - 10, 'f') + "\"\n");
    compat::testing::setRegistryFile(file + ".elsewhere");
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    compat::testing::setRegistryFile(file);
    ::testing::internal::CaptureStderr();
    DWORD type = 0;
    std::string bytes;
    EXPECT_TRUE(query("Software\\Other", "last", type, bytes));
    EXPECT_EQ(bytes, std::string(lastText, 'y') + '\0');
    EXPECT_TRUE(query("Software\\Other", "fill", type, bytes));
    EXPECT_EQ(bytes, std::string(room - 10, 'f') + '\0');
    setString("Software\\Other", "last", std::string(lastText, 'z'), static_cast<DWORD>(lastText));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "what was written was not read back whole";
    EXPECT_EQ(std::filesystem::file_size(file), compat::kRegistryFileLimit);
    EXPECT_EQ(toldReasons, std::vector<Why>{Why::Full});
    compat::setRegistryWriteFailureHandler(nullptr);
}

// A key made without a value is held in this process's memory, not written: no file is made for it, and
// a file there is not written again. The process opens it, finds it among the sub-keys of the key above
// and deletes it like any other, also after a refused write and after another process's write, which
// have the file read again. It reaches the file with its first value. An empty key the file holds stays
// written when a key is made below it.
TEST_F(Registry, AKeyMadeWithoutAValueIsWrittenOnlyWithOne)
{
    const auto make = [](const char* subKey) {
        HKEY k = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                  &k, &disposition),
                  ERROR_SUCCESS)
            << subKey;
        RegCloseKey(k);
        return disposition;
    };
    const auto opens = [](const char* subKey) {
        HKEY k = nullptr;
        const LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &k);
        if (result == ERROR_SUCCESS)
            RegCloseKey(k);
        return result == ERROR_SUCCESS;
    };
    const auto inode = [&] {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    EXPECT_EQ(make("Software\\Made\\Deep\\Er"), static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(make("SOFTWARE\\made\\deep\\er"), static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_FALSE(std::filesystem::exists(file)) << "a file was made for an empty key";
    EXPECT_TRUE(opens("Software\\Made\\Deep"));

    setDword("Software\\A", "n", 1);
    EXPECT_EQ(testsupport::readFile(file).find("Made"), std::string::npos) << testsupport::readFile(file);
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    LONG last = ERROR_SUCCESS;
    EXPECT_EQ(enumerate(software, last), (std::vector<std::string>{"A", "Made"}));
    RegCloseKey(software);

    // A refused write (a folder in the file's place), then another process's write.
    std::filesystem::rename(file, file + ".kept");
    std::filesystem::create_directory(file);
    EXPECT_EQ(trySetDword("Software\\A", "n", 2), ERROR_CANTWRITE);
    EXPECT_TRUE(opens("Software\\Made\\Deep\\Er"));
    std::filesystem::remove(file);
    std::filesystem::rename(file + ".kept", file);
    ASSERT_TRUE(writeFromAnotherProcess(3)) << "the other process's write failed or did not end within 30 s";
    EXPECT_EQ(dword("Software\\A", "n"), 3u);
    EXPECT_TRUE(opens("Software\\Made\\Deep\\Er"));
    EXPECT_EQ(testsupport::readFile(file).find("Made"), std::string::npos) << testsupport::readFile(file);

    // Deleted without a write; the keys made above it with it stay, the next time the file is read too.
    const auto written = inode();
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Made\\Deep\\Er"), ERROR_SUCCESS);
    EXPECT_EQ(inode(), written) << "the file was written again for a key it never held";
    EXPECT_FALSE(opens("Software\\Made\\Deep\\Er"));
    ASSERT_TRUE(writeFromAnotherProcess(4)) << "the other process's write failed or did not end within 30 s";
    EXPECT_EQ(dword("Software\\A", "n"), 4u);
    EXPECT_TRUE(opens("Software\\Made\\Deep"));
    EXPECT_FALSE(opens("Software\\Made\\Deep\\Er"));

    // Its first value brings it into the file.
    setDword("Software\\Made\\Deep", "v", 5);
    std::string text = testsupport::readFile(file);
    EXPECT_NE(text.find("\n[HKEY_CURRENT_USER\\Software\\Made\\Deep]\n\"v\"=dword:00000005\n"), std::string::npos)
        << text;

    testsupport::writeFile(file, text + "\n[HKEY_CURRENT_USER\\Software\\Empty]\n");
    EXPECT_EQ(make("Software\\Empty\\Below"), static_cast<DWORD>(REG_CREATED_NEW_KEY));
    setDword("Software\\A", "n", 6);
    text = testsupport::readFile(file);
    EXPECT_NE(text.find("\n[HKEY_CURRENT_USER\\Software\\Empty]\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Below"), std::string::npos) << text;
    EXPECT_TRUE(opens("Software\\Empty\\Below"));
}

TEST(RegistryLocation, EnvironmentChoosesTheFile)
{
    struct Restore {
        std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
        ~Restore() { setenv("HOME", home.c_str(), 1); }
    } restore;
    setenv("QUARRYTIDE_REGISTRY", "/tmp/chosen-registry", 1);
    EXPECT_EQ(compat::registryFilePath(), "/tmp/chosen-registry");
    unsetenv("QUARRYTIDE_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(compat::registryFilePath(), "/tmp/xdg/quarrytide/registry");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(compat::registryFilePath(), "/tmp/home/.config/quarrytide/registry");
}

} // namespace
