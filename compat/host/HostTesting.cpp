// Test hooks of the host choice and the headless host: choose again, read what the headless host holds,
// and give it events as if a player made them.
#include "compat/host/HostChoice.h"
#include "compat/host/testing.h"
#include "compat/host/window/HeadlessHost.h"

namespace compat::testing {

void resetHost()
{
    std::lock_guard<std::mutex> lock(compat::host::detail::choiceMutex);
    compat::host::detail::chosen.reset();
}

compat::host::HeadlessState headlessState()
{
    auto* headless = dynamic_cast<compat::host::HeadlessHost*>(&compat::host::current());
    return headless != nullptr ? headless->snapshot() : compat::host::HeadlessState{};
}

void injectHostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (auto* headless = dynamic_cast<compat::host::HeadlessHost*>(&compat::host::current()))
        headless->inject({message, wParam, lParam});
}

void setHeadlessDesktop(int width, int height)
{
    if (auto* headless = dynamic_cast<compat::host::HeadlessHost*>(&compat::host::current()))
        headless->setDesktop(width, height);
}

void answerHeadlessBoxes(bool on)
{
    if (auto* headless = dynamic_cast<compat::host::HeadlessHost*>(&compat::host::current()))
        headless->answerBoxes(on);
}

} // namespace compat::testing
