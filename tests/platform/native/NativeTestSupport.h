// Helpers for driving native windows that live on another thread: bounded waits and reading controls.
#pragma once

#include "compat/win32/window/controls.h"
#include "compat/win32/window/window.h"
#include "platform/native/UiRecord.h"
#include "platform/native/UpdateDialogShell.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace native_test {

// Polls until `done` holds or 10 s have passed; false on time-out.
template <typename F> bool waitUntil(F&& done)
{
    return testsupport::waitFor(std::forward<F>(done), 10);
}

inline bool visible(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

inline std::string textOf(HWND window)
{
    char buffer[4096];
    const int n = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

inline bool isDefaultButton(HWND dialog, int id)
{
    return (static_cast<DWORD>(GetWindowLongPtrA(GetDlgItem(dialog, id), GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// A button press as the button reports it; returns when the frame thread has handled it.
inline void press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Stands in for the online services: the texts the test gives, and a check that waits until the test
// answers it. A check still under way (on a detached worker) is let go and ends before the shell goes.
class ScriptedShell : public UpdateDialogShell {
public:
    ScriptedShell(std::vector<std::string> shellTexts, std::string shellCaption, std::string shellVersion,
                  bool isForced)
        : forced(isForced), texts(std::move(shellTexts)), captionText(std::move(shellCaption)),
          versionText(std::move(shellVersion))
    {
    }
    ~ScriptedShell() override
    {
        answer(0);
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return checking == 0; });
    }

    HINSTANCE instanceHandle() override { return nullptr; }
    HICON icon() override { return nullptr; }
    HBITMAP logoBitmap() override { return CreateBitmap(100, 80, 1, 32, nullptr); }
    const char* caption() override { return captionText.c_str(); }
    bool isForced() override { return forced; }
    const char* text(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(texts.size()) ? texts[index].c_str() : nullptr;
    }
    int32_t checkIntervalDays() override { return 7; }
    std::string version() override { return versionText; }
    void openDownloadPage() override { ++downloads; }

    bool updateQuery(Query& query) override
    {
        query.updateUrl = "http://127.0.0.1/update";
        query.version = versionText;
        return true;
    }
    void checkForUpdate(bool, const std::string&, int32_t, const std::string&, UiRecord* result) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++checks;
        ++checking;
        changed.notify_all();
        // A test that fails before it answers would leave the dialog's worker here for ever.
        if (!changed.wait_for(lock, std::chrono::seconds(60), [this] { return answered; }))
            ADD_FAILURE() << "the test did not answer the update check within 60 s";
        answered = false;
        result->set(answerCode, answerText1, answerText2);
        ++returned;
        --checking;
        changed.notify_all();
    }

    // Lets the waiting check return with this outcome.
    void answer(int32_t code, std::string text1 = "", std::string text2 = "")
    {
        std::lock_guard<std::mutex> lock(mutex);
        answerCode = code;
        answerText1 = std::move(text1);
        answerText2 = std::move(text2);
        answered = true;
        changed.notify_all();
    }
    bool waitForCheck(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return checks >= count; });
    }
    bool waitForReturn(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return returned >= count; });
    }

    bool forced;
    std::vector<std::string> texts;
    std::atomic<int> downloads{0};

private:
    std::string captionText;
    std::string versionText;
    std::mutex mutex;
    std::condition_variable changed;
    int checks = 0;
    int returned = 0;
    int checking = 0;
    bool answered = false;
    int32_t answerCode = 0;
    std::string answerText1, answerText2;
};

} // namespace native_test
