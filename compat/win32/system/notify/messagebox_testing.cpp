// Test hook: every message box is recorded, and scripted answers are given before any host is asked.
#include "compat/win32/hook_points.h"
#include "compat/win32/system/notify/messagebox.h"

#include <deque>
#include <mutex>
#include <vector>

namespace {

// One mutex guards both the script and the record, since boxes may be shown from several threads.
std::mutex boxMutex;
std::deque<int> scriptedAnswers;
std::vector<compat::testing::ShownMessageBox> shownBoxes;

bool recordAndAnswer(const char* text, const char* caption, UINT type, int& answer)
{
    std::lock_guard<std::mutex> lock(boxMutex);
    // Every box is recorded, scripted or not, with null texts stored as empty strings.
    shownBoxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", type});
    // Returning false lets MessageBoxA go on to ask the host.
    if (scriptedAnswers.empty())
        return false;
    answer = scriptedAnswers.front();
    scriptedAnswers.pop_front();
    return true;
}

// The assignment runs during static initialization, so linking this file in is what installs the
// hook.
[[maybe_unused]] const bool installed = (compat::win32::hooks::messageBox = recordAndAnswer, true);

} // namespace

namespace compat::testing {

void scriptMessageBoxAnswers(const std::vector<int>& answers)
{
    std::lock_guard<std::mutex> lock(boxMutex);
    // Replaces rather than appends: answers left from an earlier script are dropped.
    scriptedAnswers.assign(answers.begin(), answers.end());
}

std::vector<ShownMessageBox> takeShownMessageBoxes()
{
    std::lock_guard<std::mutex> lock(boxMutex);
    std::vector<ShownMessageBox> shown;
    // Swapping under the lock hands back the record and leaves it empty.
    shown.swap(shownBoxes);
    return shown;
}

} // namespace compat::testing
