// The update check of a run with no desktop: no dialog can be shown, so the check runs at once and its
// outcome is told in words on the terminal.
#include "services/shell/ServiceShell.h"

#include "platform/native/ServiceTexts.h"
#include "runtime/strings/DataText.h"
#include "runtime/strings/TerminalText.h"

#include <string>

namespace services {

namespace {

std::string withoutEndingLines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

void ServiceShell::forceUpdateCheck(UpdateResult& result)
{
    forced = true;
    // The date is stored whether or not a check was due, as the forced dialog stores it.
    isUpdateCheckDue();
    runUpdateCheck(result, true);
}

std::string ServiceShell::describeUpdateResult(const UpdateResult& result) const
{
    if (result.code == UpdateOutcome::NoUpdate)
        return withoutEndingLines(textOrFallback<kServiceTextNoUpdateForced>()) + "\n";
    if (result.code != UpdateOutcome::UpdateOffered)
        return withoutEndingLines(textOrFallback<kServiceTextCheckFailedForced>()) + "\n";
    // The dialog's "%s" is the version line.
    std::string told =
        formatDataText(textOrFallback<kServiceTextUpdateReady>(), {terminalText(result.versionLine, false)});
    told = withoutEndingLines(told) + "\n";
    const std::string description = withoutEndingLines(terminalText(result.description, true));
    if (description.find_first_not_of(" \n") != std::string::npos)
        told += description + "\n";
    const std::string download = downloadPageUrl();
    if (!download.empty()) {
        // Without a word to name it, the address is told alone.
        const std::string name = withoutEndingLines(textOrFallback<kServiceTextDownload>());
        told += (name.empty() ? std::string() : name + ": ") + terminalText(download, false) + "\n";
    }
    return told;
}

} // namespace services
