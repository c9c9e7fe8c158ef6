#include "services/ads/AdUpdater.h"

#include "services/ads/PackageUnpacker.h"

#include "resources/settings/RegistryValue.h"

#include "compat/win32/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace services {

namespace {

// Deletes a key with everything below it (the registry deletes only keys without sub-keys); true
// when the key is gone.
bool deleteKeyTree(HKEY parent, const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        // Always the first sub-key: the ones after it move up as it goes. One that cannot be deleted
        // ends the walk, so a damaged name never makes this loop forever.
        char child[261];
        DWORD size = sizeof child;
        while (RegEnumKeyExA(key, 0, child, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               deleteKeyTree(key, child))
            size = sizeof child;
        RegCloseKey(key);
    }
    return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

} // namespace

AdUpdater::AdUpdater(int id, std::string packagesDirectory, std::string registryKey)
    : id(id), packagesDirectory(std::move(packagesDirectory)), registryKey(std::move(registryKey))
{
    // The settings give the directory in the module's "\" form; the files live at the host path.
    std::replace(this->packagesDirectory.begin(), this->packagesDirectory.end(), '\\', '/');
}

std::string AdUpdater::directory() const
{
    return (fs::path(packagesDirectory) / std::to_string(id)).string();
}

bool AdUpdater::update(const HttpLimits& limits)
{
    const std::string folderName = directory();
    fs::path folder(folderName);
    if (isWholePackage(folderName))
        return true;
    // What a run cut off while downloading or unpacking left goes first: an index.html beside the
    // archive is not proof of a whole package.
    clearUnfinishedPackage(folderName);
    std::vector<unsigned char> archive;
    // A download that fails has told so itself.
    if (!httpDownload(fileUrl, archive, limits))
        return false;
    const std::string archivePath = downloadArchivePath(folderName);
    std::error_code error;
    fs::create_directories(folder, error);
    const bool installed = compat::writeFileAtomically(archivePath, archive.data(), archive.size()) &&
                           installPackage(archivePath, folderName);
    fs::remove(archivePath, error);
    // A package that came to nothing leaves no empty folder behind.
    fs::remove(folder, error);
    // Fetched but not kept (an archive that cannot be written, or one that makes no whole package): told
    // as a package that could not be fetched is.
    if (!installed)
        tellFailedPackage(limits);
    return installed;
}

void AdUpdater::deleteFiles()
{
    // Without a packages' folder (a user with no home) nothing was ever unpacked, and the bare id would
    // name a folder of the working directory.
    if (packagesDirectory.empty())
        return;
    deleteDirectoryTree(unpackingDirectory(directory()));
    deleteDirectoryTree(directory());
}

void AdUpdater::saveEntry()
{
    HKEY key = nullptr;
    std::string path = registryKey + "\\" + std::to_string(id);
    if (RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "filenameurl", 0, REG_SZ, reinterpret_cast<const BYTE*>(fileUrl.c_str()),
                   static_cast<DWORD>(fileUrl.size() + 1));
    RegSetValueExA(key, "gameids", 0, REG_SZ, reinterpret_cast<const BYTE*>(gameIds.c_str()),
                   static_cast<DWORD>(gameIds.size() + 1));
    RegCloseKey(key);
}

void AdUpdater::deleteEntry()
{
    deleteKeyTree(HKEY_CURRENT_USER, registryKey + "\\" + std::to_string(id));
}

bool AdUpdater::loadEntry(HKEY adsKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(adsKey, std::to_string(id).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    std::string url;
    std::string ids;
    bool complete = readRegistryString(key, "filenameurl", url) && readRegistryString(key, "gameids", ids);
    RegCloseKey(key);
    if (!complete)
        return false;
    fileUrl = url;
    gameIds = ids;
    return true;
}

} // namespace services
