/*
 * Builds the names and folders of a player's files, and acts on their stored forms on disk. Naming
 * only joins strings. The existence checks, the size check, the moving aside of damaged files and
 * the removals go through the file system. A damaged file is renamed to a name not yet taken and
 * never written over. Removal is refused while fileUnreadable reports either stored form.
 */
#include "runtime/streams/PlayerFile.h"

#include "compat/win32/atomic_file.h"
#include "compat/win32/path.h"
#include "compat/win32/unique_fd.h"
#include "compat/win32/window/userdata.h"
#include "runtime/DebugLog.h"
#include "runtime/containers/Buffer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// A name's text up to its first 0 byte, as the C formatting of the paths always took it: a name
// holding one never reaches past it into a folder or a file without extension.
std::string text(const std::string& name)
{
    return std::string(name.c_str());
}

} // namespace

std::string makeSafeFileName(const std::string& name, bool keepSpaces)
{
    std::string safe = name;
    for (char& c : safe) {
        // '\0' is tested first because strchr also matches the string's terminator. With
        // keepSpaces false, "a b:c" becomes "a_b_c".
        if ((c != '\0' && std::strchr("\"*/:<>?\\|", c) != nullptr) || (c == ' ' && !keepSpaces))
            c = '_';
    }
    return safe;
}

std::string savedGameFile(const std::string& player, const std::string& mode)
{
    return text(makeSafeFileName(player, false)) + "_" + text(mode) + ".sav";
}

std::string savedGameFolder()
{
    return compat::userDataPath("savegames");
}

std::string savedGameName(const std::string& player, const std::string& mode)
{
    return savedGameFolder() + "\\" + savedGameFile(player, mode);
}

bool savedGameExists(const std::string& player, const std::string& mode)
{
    const std::string stored = storedTwin(savedGameName(player, mode));
    // A twin that fileUnreadable reports still counts as existing.
    return fileExists(stored) || fileUnreadable(stored);
}

std::string statisticsFolder()
{
    return compat::userDataPath("data");
}

std::string statisticsName(const std::string& player)
{
    return statisticsFolder() + "\\" + text(makeSafeFileName(player, false)) + ".cfg";
}

void createFolderOf(const std::string& path)
{
    std::error_code ignored;
    // The error_code overload keeps a failure here from throwing.
    std::filesystem::create_directories(std::filesystem::path(compat::hostPath(path)).parent_path(), ignored);
}

std::string storedTwin(const std::string& path)
{
    return path + ".!";
}

std::string damagedName(const std::string& path)
{
    return path + ".damaged";
}

bool xmlDocumentUnreadable(const std::string& path)
{
    return fileUnreadable(storedTwin(path)) || fileUnreadable(path);
}

bool playerFileOversized(const std::string& path)
{
    std::uint64_t length = 0;
    // The file is opened only to learn its length. No descriptor means false, and so does a length
    // of exactly the limit.
    return compat::UniqueFd(openRegularFile(path, &length)) && length > kPlayerFileLimit;
}

bool keepDamagedFile(const std::string& path, std::string* keptAs)
{
    const std::string host = compat::hostPath(path);
    std::error_code error;
    // Only a path that is a regular file and that fileExists accepts is moved.
    if (!std::filesystem::is_regular_file(host, error) || !fileExists(path))
        return false;
    // Far more copies than a player would leave: past them the file stays where it is, unwritten.
    constexpr int kMostCopies = 1000;
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        // Tries "x.damaged", then "x.damaged.2", "x.damaged.3", and so on up to ".1000".
        const std::string name = damagedName(path) + (copy == 1 ? "" : "." + std::to_string(copy));
        if (compat::moveWithoutReplacing(path, name)) {
            if (keptAs != nullptr)
                *keptAs = name;
            return true;
        }
        // Only a name that is already taken moves the search to the next one; any other errno
        // after a failed move ends it.
        if (errno != EEXIST)
            break;
    }
    DebugLog::instance().log("A damaged file could not be kept aside: " + compat::hostPath(path) + "\n");
    return false;
}

bool keepDamagedXMLDocument(const std::string& path)
{
    bool kept = false;
    // The call comes before ||, so the second form is still tried after the first was moved.
    for (const std::string& stored : {storedTwin(path), path})
        kept = keepDamagedFile(stored) || kept;
    return kept;
}

bool removeXMLDocument(const std::string& path)
{
    if (xmlDocumentUnreadable(path)) {
        DebugLog::instance().log("Not deleted, since it cannot be read: " + compat::hostPath(path) + "\n");
        return false;
    }
    removeStoredForms(path);
    return true;
}

void removeStoredForms(const std::string& path)
{
    // Return values are ignored, so a file that is missing or cannot be deleted makes no
    // difference.
    std::remove(compat::hostPath(storedTwin(path)).c_str());
    std::remove(compat::hostPath(path).c_str());
}
