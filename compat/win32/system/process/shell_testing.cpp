// Test hook: while recording, a request to open a document starts nothing and is kept instead.
#include "compat/win32/hook_points.h"
#include "compat/win32/system/process/shell.h"

namespace {

bool recording = false;
std::vector<std::vector<std::string>> recorded;

bool record(const std::vector<std::string>& arguments)
{
    if (!recording)
        return false;
    recorded.push_back(arguments);
    return true;
}

[[maybe_unused]] const bool installed = (compat::win32::hooks::shellOpen = record, true);

} // namespace

namespace compat::testing {

void recordShellOpens(bool on)
{
    recording = on;
    recorded.clear();
}

const std::vector<std::vector<std::string>>& recordedShellOpens()
{
    return recorded;
}

} // namespace compat::testing
