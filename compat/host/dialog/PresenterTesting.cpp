// Test hooks of the native windows: a presenter of the test's own, and where the toolkit shows a window.
#include "compat/host/dialog/GtkPresenter.h"
#include "compat/host/dialog/NativePresenter.h"

namespace compat::testing {

void presentWith(compat::host::NativePresenter* presenter)
{
    compat::host::hooks::presenter.store(presenter);
}

bool presentedRect(std::uintptr_t handle, int& x, int& y, int& width, int& height)
{
    std::lock_guard<std::mutex> lock(compat::host::rectMutex);
    auto found = compat::host::desktopRects.find(handle);
    if (found == compat::host::desktopRects.end())
        return false;
    x = found->second.x;
    y = found->second.y;
    width = found->second.width;
    height = found->second.height;
    return true;
}

} // namespace compat::testing
