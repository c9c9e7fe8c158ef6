/*
 * Connects the update dialog to the shell. Each call either reads the shell's settings or hands a
 * check to ServiceShell::checkForUpdate. A check's outcome is copied into the dialog's record
 * under the record's own codes.
 */
#include "services/update/UpdateDialogAdapter.h"

#include "platform/native/UiRecord.h"

namespace services {

namespace {

// The dialog's record names the same outcomes by codes of its own.
UiRecord::Code recordCode(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::NoUpdate: return UiRecord::NoUpdate;
    case UpdateOutcome::UpdateOffered: return UiRecord::UpdateAvailable;
    // CheckFailed leaves the switch and reaches the same final return as any value the switch does
    // not list.
    case UpdateOutcome::CheckFailed: break;
    }
    return UiRecord::CheckFailed;
}

} // namespace

bool UpdateDialogAdapter::updateQuery(Query& query)
{
    ServiceSettings* settings = shell.getSettings();
    // Without settings there is no address to check against, and query is left untouched.
    if (!settings)
        return false;
    query.updateUrl = settings->getUpdateUrl();
    query.gameSetId = settings->getGameSetId();
    query.version = settings->getVersion();
    return true;
}

void UpdateDialogAdapter::checkForUpdate(bool mergeAds, const std::string& url, int32_t gameSetId,
                                         const std::string& version, UiRecord* result)
{
    UpdateResult outcome;
    shell.checkForUpdate(mergeAds, url, gameSetId, version, outcome);
    // result may be null: the check still runs, but nothing is copied back.
    if (result)
        result->set(recordCode(outcome.code), outcome.versionLine, outcome.description);
}

int32_t UpdateDialogAdapter::checkIntervalDays()
{
    ServiceSettings* settings = shell.getSettings();
    // Without settings the interval is 7 days, and the version below is 0.0.0.
    return settings ? settings->getCheckInterval() : 7;
}

std::string UpdateDialogAdapter::version()
{
    ServiceSettings* settings = shell.getSettings();
    return settings ? settings->getVersion() : std::string("0.0.0");
}

} // namespace services
