// Test hook: the sound type of every MessageBeep is recorded, so a test can tell that a refusal was
// signalled.
#include "compat/win32/hook_points.h"
#include "compat/win32/system/notify/beep.h"

#include <mutex>

namespace {

std::mutex& beepLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<UINT>& beepRecord()
{
    static auto* record = new std::vector<UINT>;
    return *record;
}

void recordBeep(UINT type)
{
    std::lock_guard<std::mutex> hold(beepLock());
    // Only the recent past matters to anyone reading the record.
    if (beepRecord().size() >= 1024)
        beepRecord().clear();
    beepRecord().push_back(type);
}

[[maybe_unused]] const bool installed = (compat::win32::hooks::messageBeep = recordBeep, true);

} // namespace

namespace compat::testing {

std::vector<UINT> takeMessageBeeps()
{
    std::lock_guard<std::mutex> hold(beepLock());
    std::vector<UINT> out;
    out.swap(beepRecord());
    return out;
}

} // namespace compat::testing
