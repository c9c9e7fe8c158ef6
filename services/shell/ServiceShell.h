#pragma once

#include "platform/native/ServiceTexts.h"
#include "runtime/ServiceShellDefaults.h"
#include "services/http/HttpExchange.h"
#include "services/shell/ServiceSettings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class UpdateCheckService;

namespace services {

// Whether the program says `text` where the record may lack it, and so falls back on its built-in word.
constexpr bool saidWithoutRecord(ServiceText text)
{
    for (ServiceText said : kServiceTextsSaidWithoutRecord)
        if (said == text)
            return true;
    return false;
}

// What the update dialog shows: the game identifier, what the check came to, the version line and the
// description.
struct UpdateResult {
    int gameId = 0;
    UpdateOutcome code = UpdateOutcome::CheckFailed;
    std::string versionLine;
    std::string description;
};

// The one object through which the game reaches the online services. The front end configures it at
// start-up (loadServiceSettings, setInstanceHandle, setIcon, setLogoBitmap, setTextRecord) and calls
// sendDebugReport from its fatal-error handler. No network, file or registry failure reaches the user.
class ServiceShell {
public:
    // The program's shell. It is never destroyed: a check the player left behind may still be finishing
    // on its worker thread while the program's own objects go away.
    static ServiceShell& instance();

    ServiceShell();
    // Ends the work still under way first (finishBackgroundWork).
    virtual ~ServiceShell();
    ServiceShell(const ServiceShell&) = delete;
    ServiceShell& operator=(const ServiceShell&) = delete;

    virtual ServiceShellDefaults* getParameters() { return parameters.get(); }
    virtual ServiceSettings* getSettings() { return settings.get(); }
    virtual void* getInstanceHandle() const { return instanceHandle; }
    virtual void setInstanceHandle(void* handle) { instanceHandle = handle; }
    virtual void* getIcon() const { return icon; }
    virtual void setIcon(void* handle) { icon = handle; }
    virtual void* getLogoBitmap() const { return logoBitmap; }
    virtual void setLogoBitmap(void* handle) { logoBitmap = handle; }
    virtual const char* getTitleText() const { return titleText.empty() ? nullptr : titleText.c_str(); }
    virtual bool isForced() const { return forced; }
    // Word i of the text record (`ServiceText`, platform/native/ServiceTexts.h), or null when there is no
    // record or no such word.
    virtual const char* getText(int i) const;
    // The record's word, or the game's own (`serviceTextFallback`) where the record lacks it. Only a text
    // the program says without a record (`kServiceTextsSaidWithoutRecord`) is asked for this way, and the
    // build makes sure each has a built-in word: the answer is never null.
    template <ServiceText text> const char* textOrFallback() const
    {
        static_assert(saidWithoutRecord(text), "a text asked for without a record needs a built-in word");
        const char* word = getText(text);
        return word != nullptr ? word : serviceTextFallback(text);
    }
    virtual void setTextRecord(const char* const* record);
    virtual void setReportTexts(const char* caption, const char* question);
    virtual int getFirstNumber() const { return 5; }
    virtual int getSecondNumber() const { return 5; }
    virtual int getGameId() const { return gameId; }
    virtual void loadServiceSettings(int gameIdentifier);

    // Shows the update dialog, which runs the check, when forced or when the periodic check is due;
    // blocks until the dialog ends. True without a dialog otherwise.
    virtual bool forceUpdateDialog();
    virtual bool showUpdateDialog();
    // The forced check without a dialog, for a run with no desktop to show one: the check date is stored
    // as the dialog stores it, then the check runs on the calling thread as the dialog's "Check now" runs
    // it (offered packages merged).
    void forceUpdateCheck(UpdateResult& result);
    // The outcome of a check in a line or two of plain text, in the dialog's own words: no update, the
    // update offered (its version, its description and where to get it), or a check that did not work.
    // What the server sent is shown without its control characters, and a byte of it that is no part of
    // a UTF-8 character as \xHH. Ends with a line feed.
    std::string describeUpdateResult(const UpdateResult& result) const;
    virtual bool isUpdateCheckDue();
    virtual void runUpdateCheck(UpdateResult& result, bool merge);
    virtual void checkForUpdate(bool merge, const std::string& updateUrl, int gameSetId, const std::string& version,
                                UpdateResult& result);

    // The report text, then (when ask) the Yes/No question; only Yes posts it, and only with settings.
    virtual void sendDebugReport(bool systemException, const char* customText, bool ask);
    virtual std::string buildDebugReport(bool systemException, const char* customText);
    virtual void openDownloadPage();
    // The address openDownloadPage opens; empty without settings.
    std::string downloadPageUrl() const;
    virtual void openMoreGamesPage();
    // Opens url in the desktop's browser. Size and window flags are hints the desktop opener ignores.
    virtual void openUrl(const char* url, int width, int height, bool plainWindow, bool wait);
    // Brings the installed packages in line with the offered ones within the time budget. First clears
    // what no whole package owns in the packages' folder (unpacking folders, package folders that are
    // not whole), offered or not. A package named by a folder or a key but without a whole entry (both
    // values of its key) is not installed: when the offer is not empty and does not name it, its key and
    // its folder go as a withdrawn package's do. One merge runs at a time; a second waits for the first.
    virtual void mergeAds(const std::vector<OfferedPackage>& offered);
    // How many merges are waiting for another to end.
    int mergesWaiting() const;
    virtual bool httpPost(const std::string& text, const std::string& url);

    // For the program's exit: asks every check still running on another thread (a dialog's detached
    // worker) to end at its next wait, and waits for them, never longer than one exchange's deadline.
    // True when none is left running. Later checks fail at once without sending anything.
    bool finishBackgroundWork();
    // The same, waiting at most `milliseconds`: after a termination request, which ends the program at
    // once, the program waits no longer than an exchange takes to notice.
    bool finishBackgroundWork(int milliseconds);
    // How many update checks are under way.
    int runningChecks() const;
    // The update dialog's link to this shell. It lives as long as the shell, since the dialog's worker
    // may still call it after the dialog has gone.
    UpdateCheckService& dialogAdapter();

    // Bounds of every exchange; tests shorten them.
    HttpLimits limits;
    // The most offered packages one check fetches; the rest wait for the next check.
    static constexpr int kPackagesPerCheck = 16;
    // The steady clock the package budget is counted on; tests replace it to move time themselves.
    static std::chrono::steady_clock::time_point (*budgetClock)();
    // When set, called on the checking thread as soon as a check's answer is known, before any offered
    // package is fetched: whoever shows the answer need not wait for the packages.
    std::function<void(const UpdateResult&)> onAnswer;

private:
    // The limits with this shell's closing flag, so an exchange under way ends when the program closes.
    HttpLimits exchangeLimits() const;

    std::atomic<bool> closing{false};
    mutable std::mutex activityLock;
    std::mutex mergeLock;
    std::atomic<int> waitingMerges{0};
    std::condition_variable activityEnded;
    int activeChecks = 0;
    std::unique_ptr<UpdateCheckService> adapter;

    int gameId = 0;
    std::unique_ptr<ServiceShellDefaults> parameters;
    void* instanceHandle = nullptr;
    std::unique_ptr<ServiceSettings> settings;
    bool forced = false;
    std::string titleText;
    void* logoBitmap = nullptr;
    void* icon = nullptr;
    const char* const* textRecord = nullptr;
    std::unique_ptr<const char*[]> reportTexts;
    std::string reportCaption;
    std::string reportQuestion;
};

} // namespace services
