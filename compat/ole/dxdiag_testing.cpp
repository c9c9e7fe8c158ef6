// Test hook: the DxDiag provider's answer as a test sets it.
#include "compat/ole/dxdiag.h"
#include "compat/ole/hook_points.h"

#include <mutex>
#include <optional>

namespace {

// Guards `given`, which setDxDiagAnswer writes on a test's thread while the provider reads it
// through givenAnswer.
std::mutex answerMutex;
std::optional<compat::ole::DxDiagAnswer> given;

bool givenAnswer(compat::ole::DxDiagAnswer& answer)
{
    std::lock_guard<std::mutex> lock(answerMutex);
    if (!given)
        return false;
    answer = *given;
    return true;
}

// Runs during static initialisation, so the hook is in place before main; the comma expression
// yields true only so the assignment has a variable to initialise.
[[maybe_unused]] const bool installed = (compat::ole::hooks::dxDiagAnswer = givenAnswer, true);

} // namespace

void compat::testing::setDxDiagAnswer(bool available, DWORD major, DWORD minor, wchar_t letter)
{
    std::lock_guard<std::mutex> lock(answerMutex);
    given = compat::ole::DxDiagAnswer{available, major, minor, letter};
}
