#include "services/shell/ServiceShell.h"

#include "compat/win32/registry/registry.h"
#include "compat/win32/system/machine/sysinfo.h"
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/window/window.h"
#include "platform/native/ServiceTexts.h"
#include "platform/native/UiWorker.h"
#include "services/ads/PackageUnpacker.h"
#include "services/shell/WebPage.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/utsname.h>
#include <vector>

namespace services {

namespace {

// The record of setReportTexts reaches as far as the report's texts.
constexpr int reportRecordWords = kServiceTextReportQuestion + 1;
// The shortest deadline a package download is given, however little is left of the budget.
constexpr long long kLeastDownloadMs = 1000;

std::string number(std::uintptr_t value)
{
    return std::to_string(value);
}

std::chrono::steady_clock::time_point steadyNow()
{
    return std::chrono::steady_clock::now();
}

// Clears in the packages' folder what no whole package owns: every unpacking folder, and every entry
// named as a package that is not a whole one (a run cut off during a package's first install leaves
// one), whether or not the server still offers it. Only the folder's own entries go, a symbolic link as
// the link itself: nothing outside the folder is ever touched.
void clearUnfinishedPackages(const std::string& directory)
{
    const std::string unpackingSuffix = unpackingDirectory("");
    std::vector<std::filesystem::path> unfinished;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool unpacking =
            name.size() > unpackingSuffix.size() &&
            name.compare(name.size() - unpackingSuffix.size(), std::string::npos, unpackingSuffix) == 0;
        if (unpacking || (ServiceSettings::packageIdOf(name) > 0 && !isWholePackage(entry->path().string())))
            unfinished.push_back(entry->path());
    }
    for (const std::filesystem::path& path : unfinished)
        deleteDirectoryTree(path.string());
}

// The package ids named in the packages' folder or below the "ads" key, and the "ads" key itself, open
// for reading (null when there is none).
std::set<int> namedPackages(const std::string& directory, const std::string& adsKey, HKEY& ads)
{
    std::set<int> ids;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (const int id = ServiceSettings::packageIdOf(entry->path().filename().string()); id > 0)
            ids.insert(id);
    }
    ads = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, adsKey.c_str(), 0, KEY_READ, &ads) != ERROR_SUCCESS) {
        ads = nullptr;
        return ids;
    }
    char name[260];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        const LONG result = RegEnumKeyExA(ads, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA)
            continue; // a name this long is no package id
        if (result != ERROR_SUCCESS)
            break;
        if (const int id = ServiceSettings::packageIdOf(name); id > 0)
            ids.insert(id);
    }
    return ids;
}

// A package is installed only with its whole entry: its folder in place, then both values of its key.
// A run killed between putting the folder in place and the entry, or between the entry's two values,
// leaves a folder or a key that no whole entry owns, so no table lists it and no withdrawal ever reaches
// it. When the server does not offer the package, it goes as a withdrawn one does: its key, then its
// files (a run killed between the two leaves a folder without a key, which the next update clears).
void clearUnownedPackages(ServiceSettings& settings, const std::vector<OfferedPackage>& offered)
{
    const std::string directory = settings.getAdsDirectory();
    const std::string adsKey = settings.adsKeyPath();
    HKEY ads = nullptr;
    const std::set<int> named = namedPackages(directory, adsKey, ads);
    std::set<int> offeredIds;
    for (const OfferedPackage& package : offered)
        offeredIds.insert(package.id);
    std::vector<int> unowned;
    for (int id : named) {
        if (offeredIds.count(id) != 0 || settings.getAdTable().count(id) != 0)
            continue;
        AdUpdater package(id, directory, adsKey);
        if (ads == nullptr || !package.loadEntry(ads))
            unowned.push_back(id);
    }
    if (ads != nullptr)
        RegCloseKey(ads);
    for (int id : unowned) {
        AdUpdater package(id, directory, adsKey);
        package.deleteEntry();
        package.deleteFiles();
    }
}

} // namespace

std::chrono::steady_clock::time_point (*ServiceShell::budgetClock)() = steadyNow;

ServiceShell& ServiceShell::instance()
{
    static ServiceShell* shell = new ServiceShell();
    return *shell;
}

ServiceShell::ServiceShell() : parameters(std::make_unique<ServiceShellDefaults>()) {}

ServiceShell::~ServiceShell()
{
    finishBackgroundWork();
}

bool ServiceShell::finishBackgroundWork()
{
    return finishBackgroundWork(limits.exchangeDeadlineMs());
}

bool ServiceShell::finishBackgroundWork(int milliseconds)
{
    closing = true;
    std::unique_lock<std::mutex> guard(activityLock);
    return activityEnded.wait_for(guard, std::chrono::milliseconds(std::max(milliseconds, 0)),
                                  [this] { return activeChecks == 0; });
}

int ServiceShell::mergesWaiting() const
{
    return waitingMerges;
}

int ServiceShell::runningChecks() const
{
    std::lock_guard<std::mutex> guard(activityLock);
    return activeChecks;
}

HttpLimits ServiceShell::exchangeLimits() const
{
    HttpLimits bounded = limits;
    bounded.cancelled = &closing;
    return bounded;
}

const char* ServiceShell::getText(int i) const
{
    if (!textRecord || i < 0)
        return nullptr;
    // A record made by setReportTexts ends with the report's texts; the start-up record holds them all.
    int words = textRecord == reportTexts.get() ? reportRecordWords : kServiceTextCount;
    return i < words ? textRecord[i] : nullptr;
}

void ServiceShell::setTextRecord(const char* const* record)
{
    textRecord = record;
    if (record && titleText.empty()) {
        const char* start = record[kServiceTextCaptionStart];
        const char* name = record[kServiceTextGameName];
        titleText = std::string(start ? start : "") + (name ? name : "");
    }
}

void ServiceShell::setReportTexts(const char* caption, const char* question)
{
    reportCaption = caption ? caption : "";
    reportQuestion = question ? question : "";
    reportTexts = std::make_unique<const char*[]>(reportRecordWords);
    reportTexts[kServiceTextReportCaption] = caption ? reportCaption.c_str() : nullptr;
    reportTexts[kServiceTextReportQuestion] = question ? reportQuestion.c_str() : nullptr;
    textRecord = reportTexts.get();
}

void ServiceShell::loadServiceSettings(int gameIdentifier)
{
    gameId = gameIdentifier;
    settings.reset();
    settings = std::make_unique<ServiceSettings>(this);
}

bool ServiceShell::forceUpdateDialog()
{
    forced = true;
    return showUpdateDialog();
}

bool ServiceShell::isUpdateCheckDue()
{
    return settings && settings->isCheckDue();
}

void ServiceShell::runUpdateCheck(UpdateResult& result, bool merge)
{
    result.code = UpdateOutcome::CheckFailed;
    result.versionLine.clear();
    result.description.clear();
    if (settings)
        checkForUpdate(merge, settings->getUpdateUrl(), settings->getGameSetId(), settings->getVersion(), result);
}

void ServiceShell::checkForUpdate(bool merge, const std::string& updateUrl, int gameSetId, const std::string& version,
                                  UpdateResult& result)
{
    // Counted while under way, so the program's exit knows to wait for it.
    struct Running {
        explicit Running(ServiceShell& shell) : shell(shell)
        {
            std::lock_guard<std::mutex> guard(shell.activityLock);
            ++shell.activeChecks;
        }
        ~Running()
        {
            std::lock_guard<std::mutex> guard(shell.activityLock);
            if (--shell.activeChecks == 0)
                shell.activityEnded.notify_all();
        }
        ServiceShell& shell;
    } running(*this);

    UpdateReply reply;
    reply.description = " ";
    if (!closing)
        reply = fetchUpdateReply(updateUrl, settings ? settings->getSkinnedGameId() : 0, gameSetId, version,
                                 exchangeLimits());
    result.gameId = gameId;
    result.code = reply.code;
    result.versionLine = reply.versionLine;
    result.description = reply.description;
    if (onAnswer)
        onAnswer(result);
    if (reply.code != UpdateOutcome::CheckFailed && merge && !closing)
        mergeAds(reply.packages);
}

void ServiceShell::mergeAds(const std::vector<OfferedPackage>& offered)
{
    // One merge at a time: a check the player left behind may still be merging when the next one begins,
    // and each would clear the other's unpacking folder as a leftover. One that has to wait is counted
    // while it waits.
    std::unique_lock<std::mutex> merging(mergeLock, std::try_to_lock);
    if (!merging.owns_lock()) {
        ++waitingMerges;
        merging.lock();
        --waitingMerges;
    }
    // Without settings there is no packages' folder, no key and no table: nothing to keep in step.
    if (!settings)
        return;
    const std::string directory = settings->getAdsDirectory();
    // Leftovers go on every update, the offer empty or not: no package is whole in them.
    if (!directory.empty())
        clearUnfinishedPackages(directory);
    if (offered.empty())
        return;
    std::vector<OfferedPackage> pending = offered;
    auto& table = settings->getAdTable();
    for (auto it = table.begin(); it != table.end();) {
        auto match =
            std::find_if(pending.begin(), pending.end(), [&](const OfferedPackage& p) { return p.id == it->first; });
        if (match != pending.end()) {
            pending.erase(match);
            ++it;
            continue;
        }
        // No longer offered: its registry key, its files and its place in the table all go.
        it->second->deleteEntry();
        it->second->deleteFiles();
        it = table.erase(it);
    }
    clearUnownedPackages(*settings, offered);
    if (directory.empty())
        return; // no place of the player's own to keep them in
    // The budget is in seconds, counted on a steady clock in milliseconds: a check started just before a
    // second turns over gets no second more than its budget, and a system clock set back does not prolong
    // it.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        budgetClock() + std::chrono::seconds(std::max<long long>(parameters->getValue1(), 0));
    // The settings' clock, which the check's dates come from, keeps the budget too.
    const std::time_t settingsDeadline = ServiceSettings::clock() + parameters->getValue1();
    const std::string key = settings->adsKeyPath();
    int taken = 0;
    for (const OfferedPackage& package : pending) {
        auto updater = std::make_shared<AdUpdater>(package.id, directory, key);
        updater->setGameIds(package.gameIds);
        updater->setFileNameUrl(package.fileUrl);
        // No download outlasts what is left of the budget, though each one tried gets a second at least.
        HttpLimits bounded = exchangeLimits();
        const long long leftMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - budgetClock()).count();
        bounded.deadlineMs = static_cast<int>(
            std::min<long long>(bounded.exchangeDeadlineMs(), std::max<long long>(leftMs, kLeastDownloadMs)));
        if (updater->update(bounded)) {
            updater->saveEntry();
            table[package.id] = updater;
        }
        // At least one offered package is always tried, and no more than a check's share of them; the
        // rest wait for the next check. A closing program takes no more.
        if (++taken >= kPackagesPerCheck || budgetClock() > deadline || ServiceSettings::clock() > settingsDeadline ||
            closing)
            break;
    }
}

bool ServiceShell::httpPost(const std::string& text, const std::string& url)
{
    return services::httpPost(text, url, limits);
}

std::string ServiceShell::buildDebugReport(bool systemException, const char* customText)
{
    std::string report = "Vantrel debug report\nproduct: ";
    report += settings ? std::to_string(settings->getGameSetId()) : "Unknown";
    report += "\nSkinnedGameID: ";
    report += settings ? std::to_string(settings->getSkinnedGameId()) : "Unknown";
    // This system keeps no version number per process.
    report += "\nProcessVersion: 0";
    report += "\nSystemException: ";
    report += systemException ? "true" : "false";
    // The kernel release stands for the system version: major.minor, then the rest as the build text.
    utsname names{};
    int major = 0;
    int minor = 0;
    if (uname(&names) == 0)
        std::sscanf(names.release, "%d.%d", &major, &minor);
    report += "\nOS version: " + std::to_string(major) + "." + std::to_string(minor) + " 0 2 ";
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    report += "\nSystem Info: " + number(info.dwPageSize) + " " +
              number(reinterpret_cast<std::uintptr_t>(info.lpMinimumApplicationAddress)) + " " +
              number(reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress)) + " " +
              number(info.dwActiveProcessorMask) + " " + number(info.dwNumberOfProcessors) + " " +
              number(info.dwProcessorType) + " " + number(info.dwAllocationGranularity) + " " +
              number(info.wProcessorLevel) + " " + number(info.wProcessorRevision);
    // No start-up information exists here: an empty title and nine zeros.
    report += "\nStartup Info:  0 0 0 0 0 0 0 0 0";
    report += "\nCustom text:\n";
    report += customText ? customText : "";
    return report;
}

void ServiceShell::sendDebugReport(bool systemException, const char* customText, bool ask)
{
    std::string report = buildDebugReport(systemException, customText);
    const char* caption = textOrFallback<kServiceTextReportCaption>();
    const char* question = textOrFallback<kServiceTextReportQuestion>();
    // No is the default button: a box closed unanswered, or one that cannot be shown, sends nothing.
    if (ask && MessageBoxA(nullptr, question, caption, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) != IDYES)
        return;
    if (settings)
        httpPost(report, settings->getDebugUrl());
}

std::string ServiceShell::downloadPageUrl() const
{
    if (!settings)
        return {};
    return settings->getDownloadUrl() + "?s=" + std::to_string(settings->getSkinnedGameId()) +
           "&g=" + std::to_string(settings->getGameSetId());
}

void ServiceShell::openDownloadPage()
{
    if (!settings)
        return;
    const std::string url = downloadPageUrl();
    openUrl(url.c_str(), 0, 0, false, false);
}

void ServiceShell::openMoreGamesPage()
{
    if (!settings)
        return;
    std::string url = settings->getMoreGamesUrl() + "?g=" + std::to_string(settings->getGameSetId());
    openUrl(url.c_str(), 0, 0, false, false);
}

void ServiceShell::openUrl(const char* url, int /*width*/, int /*height*/, bool /*plainWindow*/, bool /*wait*/)
{
    if (!url)
        return;
    openWebPage(url);
}

} // namespace services
