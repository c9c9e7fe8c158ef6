/*
 * Loads a game's update settings from the registry key that keyPath builds from the owner's game
 * id, then the downloaded packages listed below the "ads" key. The constructor sets the packages'
 * folder before the first load, because loadPackages hands that folder to each AdUpdater. Two of
 * the numbers read go into the owner's defaults, the rest into fields of this object. isCheckDue
 * loads again, judges the time since the last check, then stores the new check date with save.
 */
#include "services/shell/ServiceSettings.h"

#include "runtime/ServiceShellDefaults.h"
#include "services/shell/ServiceShell.h"

#include "resources/settings/RegistryValue.h"

#include "compat/win32/home.h"
#include "compat/win32/registry/registry.h"

#include <climits>

namespace services {

namespace {

std::time_t systemClock()
{
    return std::time(nullptr);
}

// A REG_DWORD as the signed number the settings keep; false when it is missing or has another type.
bool readDword(HKEY key, const char* name, long& into)
{
    DWORD value = 0;
    if (!readRegistryDword(key, name, value))
        return false;
    // Going through LONG keeps the sign, so a stored 0xFFFFFFFF reads as -1.
    into = static_cast<long>(static_cast<LONG>(value));
    return true;
}

// Downloaded packages are the player's cache, not the program's files: an installed program's folder is
// not the player's to write. Below $XDG_CACHE_HOME (else ~/.cache); empty when the user has no home at
// all, and then no package is fetched.
std::string packagesFolder()
{
    const std::string cache = compat::xdgFolder("XDG_CACHE_HOME", "/.cache");
    return cache.empty() ? std::string() : cache + "/quarrytide/ads/";
}

} // namespace

// A swappable function pointer: load's default check date, isCheckDue and mergeAds's budget all
// read time through it.
std::time_t (*ServiceSettings::clock)() = systemClock;

ServiceSettings::ServiceSettings(ServiceShell* owner) : owner(owner)
{
    adsDirectory = packagesFolder();
    load();
}

int ServiceSettings::packageIdOf(const std::string& name)
{
    // Only plain decimal names without a leading zero pass. Ten digits fit a long long, so
    // "4294967295" gets through this test, then fails the INT_MAX test and gives 0.
    if (name.empty() || name.size() > 10 || name[0] < '1' || name[0] > '9')
        return 0;
    long long id = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return 0;
        id = id * 10 + (c - '0');
    }
    return id <= INT_MAX ? static_cast<int>(id) : 0;
}

std::string ServiceSettings::keyPath() const
{
    // With no owner, the key is that of game 0.
    return "Software\\Vantrel\\games\\" + std::to_string(owner ? owner->getGameId() : 0) + "\\zevuzuded";
}

bool ServiceSettings::load()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool complete = true;
    long number = 0;
    ServiceShellDefaults* defaults = owner ? owner->getParameters() : nullptr;
    if (readDword(key, "adinterval", number)) {
        if (defaults)
            defaults->setValue5(static_cast<int>(number));
    } else {
        complete = false;
    }
    if (readDword(key, "adminseconds", number)) {
        if (defaults)
            defaults->setValue1(static_cast<int>(number));
    } else {
        complete = false;
    }
    // The read comes before `&& complete`, so each value is still read after an earlier one
    // failed.
    complete = readRegistryString(key, "updateurl", updateUrl) && complete;
    complete = readRegistryString(key, "downloadurl", downloadUrl) && complete;
    complete = readRegistryString(key, "debugurl", debugUrl) && complete;
    complete = readRegistryString(key, "moregamesurl", moreGamesUrl) && complete;
    if (readDword(key, "gamesetid", number))
        gameSetId = static_cast<int>(number);
    else
        complete = false;
    if (readDword(key, "skinnedgameid", number))
        skinnedGameId = static_cast<int>(number);
    else
        complete = false;
    complete = readRegistryString(key, "version", version) && complete;
    DWORD type = 0;
    DWORD size = 0;
    // A missing lastcheckdate counts as now and leaves load complete. One present with another
    // type keeps the previous date and marks load incomplete.
    if (RegQueryValueExA(key, "lastcheckdate", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        lastCheckDate = static_cast<long>(clock());
    else if (readDword(key, "lastcheckdate", number))
        lastCheckDate = number;
    else
        complete = false;
    RegCloseKey(key);
    loadPackages();
    return complete;
}

void ServiceSettings::loadPackages()
{
    HKEY ads = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, adsKeyPath().c_str(), 0, KEY_READ, &ads) != ERROR_SUCCESS)
        return;
    char name[260];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        LONG result = RegEnumKeyExA(ads, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA)
            continue; // a name this long is no package id; the ones after it still count
        if (result != ERROR_SUCCESS)
            break;
        // A sub-key named otherwise ("012", "+12", "12a") is not one of ours and is left alone.
        int id = packageIdOf(name);
        if (id <= 0)
            continue;
        // Only a package whose entry loads joins the table. Since isCheckDue reloads, an id
        // already listed is replaced by a fresh updater.
        auto package = std::make_shared<AdUpdater>(id, adsDirectory, adsKeyPath());
        if (package->loadEntry(ads))
            adTable[id] = package;
    }
    RegCloseKey(ads);
}

bool ServiceSettings::isCheckDue()
{
    load();
    long now = static_cast<long>(clock());
    long elapsed = now - lastCheckDate;
    // Example with checkInterval 7: after 8 days, 691200 / 86400 = 8 > 7, so a check is due; after
    // exactly 7 days it is not. A clock that went back gives elapsed <= 0, which is never due.
    bool due = elapsed > 0 && (checkInterval == 0 || elapsed / 86400 > checkInterval);
    // The date is stored whether or not a check is due, so every call starts the interval again.
    lastCheckDate = now;
    save();
    return due;
}

void ServiceSettings::save()
{
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, keyPath().c_str(), &key) != ERROR_SUCCESS)
        return;
    // Only the check date is written back: cut to 32 bits, and read back signed by readDword.
    DWORD value = static_cast<DWORD>(lastCheckDate);
    RegSetValueExA(key, "lastcheckdate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

} // namespace services
