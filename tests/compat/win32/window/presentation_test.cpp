// What the desktop toolkit is told about windows kept off the game's host, and how what the user does
// there comes back as the controls' messages, with a recording presenter in the toolkit's place.
#include "compat/host/dialog/NativePresenter.h"
#include "compat/win32/window/controls.h"
#include "compat/win32/window/window.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

using compat::host::NativeInput;
using compat::host::NativeKind;
using compat::host::NativeState;

// Takes the toolkit's place. update keeps the latest state for each handle and logs first
// sightings in made, and destroyed drops a handle and logs it in gone. pump hands over the queued
// user input, and release calls are counted. Every member is reached under the mutex.
class RecordingPresenter final : public compat::host::NativePresenter {
public:
    bool shows() const override { return true; }
    void update(const NativeState& state) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only the first update for a handle goes into made, so made keeps creation order and the
        // test can check that parents come first.
        if (states.count(state.handle) == 0)
            made.push_back(state.handle);
        states[state.handle] = state;
    }
    void destroyed(std::uintptr_t handle) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        states.erase(handle);
        gone.push_back(handle);
    }
    // Moves all queued input to the caller and empties the queue, so each input is delivered once.
    void pump(std::vector<NativeInput>& out) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& input : queued)
            out.push_back(input);
        queued.clear();
    }
    // Never blocks, because pump already holds everything the test has queued.
    void wait(int) override {}
    void release() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++releases;
    }

    NativeState of(HWND window)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = states.find(reinterpret_cast<std::uintptr_t>(window));
        // An unknown handle yields a default NativeState, so checks on removed windows just fail.
        return found != states.end() ? found->second : NativeState{};
    }
    bool knows(HWND window)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return states.count(reinterpret_cast<std::uintptr_t>(window)) != 0;
    }
    // Queues input as the toolkit would report it; the next pump of the message loop delivers it
    // to the windows.
    void user(NativeInput::Kind kind, HWND window, int key = 0, std::string text = "")
    {
        std::lock_guard<std::mutex> lock(mutex);
        queued.push_back(NativeInput{kind, reinterpret_cast<std::uintptr_t>(window), key, std::move(text)});
    }

    std::mutex mutex;
    std::map<std::uintptr_t, NativeState> states;
    std::vector<std::uintptr_t> made;
    std::vector<std::uintptr_t> gone;
    std::vector<NativeInput> queued;
    // Counts release calls; the first test expects one only after the last presented window is
    // destroyed.
    int releases = 0;
};

// One logged WM_COMMAND or WM_CLOSE together with its parameters.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen>& seen()
{
    static std::vector<Seen> messages;
    return messages;
}

// Logs and swallows WM_COMMAND and WM_CLOSE. Skipping default handling for WM_CLOSE leaves the
// frame's fate to this procedure, and the close-box check expects the frame to survive.
LRESULT CALLBACK_Presented(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_CLOSE) {
        seen().push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Presentation : public ::testing::Test {
protected:
    void SetUp() override
    {
        compat::testing::resetWindows();
        // The presenter is installed before any window exists, so the frame's creation reaches it
        // first.
        compat::testing::presentWith(&presenter);
        compat::win32::keepClassOffHost("PresentedFrame");
        compat::win32::registerControlClasses();
        WNDCLASSA wc{};
        wc.lpfnWndProc = CALLBACK_Presented;
        wc.lpszClassName = "PresentedFrame";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // The outer size is 306 by 226 at (100, 50), and the client area is expected at (103, 73),
        // 300 by 200. That means a 3-pixel frame on each side and a 20-pixel caption above: 50 + 3
        // + 20 = 73 and 226 − 3 − 23 = 200.
        frame = CreateWindowExA(0, "PresentedFrame", "Frame", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 50, 306, 226,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        seen().clear();
    }
    void TearDown() override
    {
        // The pump after the reset runs while the presenter is still installed. The presenter is a
        // fixture member, so it is unhooked last, before it is destroyed.
        compat::testing::resetWindows();
        pump();
        compat::testing::presentWith(nullptr);
    }

    HWND child(const char* className, const char* text, int id, DWORD style, int x, int y, int width, int height)
    {
        HWND h = CreateWindowExA(0, className, text, WS_CHILD | style, x, y, width, height, frame,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    // The frame's message loop, once round: the toolkit is brought up to date and its input delivered.
    void pump()
    {
        MSG m;
        // A null window filter takes messages for every window, not only the frame's, and each is
        // offered to the frame's dialog keyboard first.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(frame, &m))
                DispatchMessageA(&m);
    }

    RecordingPresenter presenter;
    HWND frame = nullptr;
};

TEST_F(Presentation, TheToolkitIsToldEachWindowAsTheModelHasIt)
{
    HWND button = child("button", "&OK", 1, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 20, 80, 25);
    HWND label = child("static", "Hello", 2, WS_VISIBLE, 10, 60, 200, 40);
    HWND line = child("static", "", 3, WS_VISIBLE | SS_ETCHEDFRAME, 10, 105, 280, 2);
    HWND clip = child(ANIMATE_CLASSA, "", 4, WS_VISIBLE, 100, 110, 80, 50);
    HWND edit = child("edit", "", 5, WS_TABSTOP, 10, 170, 200, 20);
    // The status bar gets no position; the table below expects it along the bottom of the 300 by
    // 200 client area, at y 180 and 20 high.
    HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Ready", frame, 6);
    pump();

    const NativeState top = presenter.of(frame);
    EXPECT_EQ(top.kind, NativeKind::Frame);
    EXPECT_EQ(top.text, "Frame");
    // top names the top-level window a state belongs to: the frame itself here, and the frame for
    // each child below.
    EXPECT_EQ(top.top, reinterpret_cast<std::uintptr_t>(frame));
    // The client area on the desktop: inside the caption and the frame.
    EXPECT_EQ(std::vector<int>({top.x, top.y, top.width, top.height}), std::vector<int>({103, 73, 300, 200}));
    EXPECT_TRUE(top.visible);

    struct Expected {
        HWND window;
        NativeKind kind;
        std::vector<int> place;
        bool visible;
    };
    // The edit is made without WS_VISIBLE, so it is reported hidden. Child positions are
    // client-area coordinates exactly as given at creation.
    const Expected table[] = {
        {button, NativeKind::Button, {10, 20, 80, 25}, true},   {label, NativeKind::Label, {10, 60, 200, 40}, true},
        {line, NativeKind::Separator, {10, 105, 280, 2}, true}, {clip, NativeKind::Animation, {100, 110, 80, 50}, true},
        {edit, NativeKind::Edit, {10, 170, 200, 20}, false},    {bar, NativeKind::StatusBar, {0, 180, 300, 20}, true},
    };
    for (const Expected& e : table) {
        const NativeState s = presenter.of(e.window);
        // Tags any failure inside the loop with the kind's numeric value, so the rows can be told
        // apart.
        SCOPED_TRACE(static_cast<int>(e.kind));
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.top, reinterpret_cast<std::uintptr_t>(frame));
        EXPECT_EQ(std::vector<int>({s.x, s.y, s.width, s.height}), e.place);
        EXPECT_EQ(s.visible, e.visible);
    }
    // BS_DEFPUSHBUTTON is reported as defaultButton.
    EXPECT_TRUE(presenter.of(button).defaultButton);
    EXPECT_EQ(presenter.of(button).text, "&OK"); // mnemonics are the toolkit's to show
    EXPECT_EQ(presenter.of(bar).text, "Ready");
    // Parents come before their children.
    EXPECT_EQ(presenter.made.front(), reinterpret_cast<std::uintptr_t>(frame));

    // Changes made through the window calls reach the toolkit at the next look at the queue.
    SetWindowTextA(label, "Bye");
    ShowWindow(edit, SW_SHOW);
    EnableWindow(button, FALSE);
    SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SetFocus(edit);
    HMODULE shell = LoadLibraryExA("shell32.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    SendMessageA(clip, ACM_OPENA, reinterpret_cast<WPARAM>(shell), 150);
    SendMessageA(clip, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF));
    LOGFONTA bold{};
    bold.lfHeight = -16;
    bold.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectA(&bold);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Moving the frame 100 to the right shifts its reported client x from 103 to 203, keeping the
    // 3-pixel inset.
    MoveWindow(frame, 200, 100, 306, 226, TRUE);
    SetForegroundWindow(frame);
    pump();
    EXPECT_TRUE(presenter.of(frame).foreground);
    // Only the top-level frame reports foreground; its children do not.
    EXPECT_FALSE(presenter.of(label).foreground);
    EXPECT_EQ(presenter.of(label).text, "Bye");
    // An lfHeight of -16 asks for a character height of 16, which is reported as a positive
    // fontHeight.
    EXPECT_EQ(presenter.of(label).fontHeight, 16);
    EXPECT_TRUE(presenter.of(label).bold);
    EXPECT_TRUE(presenter.of(edit).visible);
    EXPECT_TRUE(presenter.of(edit).focused);
    EXPECT_FALSE(presenter.of(button).enabled);
    EXPECT_FALSE(presenter.of(button).defaultButton);
    EXPECT_TRUE(presenter.of(clip).active);
    EXPECT_EQ(presenter.of(frame).x, 203);
    EXPECT_EQ(presenter.of(button).x, 10); // children keep their place in the client area

    SendMessageA(clip, ACM_STOP, 0, 0);
    CloseWindow(frame); // minimises it
    pump();
    EXPECT_TRUE(presenter.of(frame).minimized);
    ShowWindow(frame, SW_HIDE);
    pump();
    // The earlier ACM_STOP makes the clip report inactive, and hiding the frame makes the frame's
    // own state report invisible.
    EXPECT_FALSE(presenter.of(clip).active);
    EXPECT_FALSE(presenter.of(frame).visible);

    // Destroyed windows are taken down at once, and with the last one the toolkit is let go.
    DestroyWindow(button);
    // Removal does not wait for a pump: knows is checked straight after DestroyWindow.
    EXPECT_FALSE(presenter.knows(button));
    EXPECT_EQ(presenter.releases, 0);
    DestroyWindow(frame);
    EXPECT_FALSE(presenter.knows(frame));
    // Destroying the frame takes its remaining children with it, and only then is release counted,
    // once.
    EXPECT_FALSE(presenter.knows(label));
    EXPECT_EQ(presenter.releases, 1);
    DeleteObject(font);
}

TEST_F(Presentation, OnlyWindowsKeptOffTheHostAreShownByTheToolkit)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GameWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND game = CreateWindowExA(0, "GameWindow", "Game", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(game, nullptr);
    // A child of an unlisted top-level window is not shown either, though its button class is
    // shown elsewhere.
    HWND gameChild =
        CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, game, nullptr, nullptr, nullptr);
    pump();
    EXPECT_TRUE(presenter.knows(frame));
    EXPECT_FALSE(presenter.knows(game));
    EXPECT_FALSE(presenter.knows(gameChild));
}

TEST_F(Presentation, WhatTheUserDoesArrivesAsTheControlsMessages)
{
    HWND first = child("button", "One", 10, WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 25);
    HWND second = child("button", "Two", 11, WS_VISIBLE | WS_TABSTOP, 100, 10, 80, 25);
    HWND edit = child("edit", "", 12, WS_VISIBLE | WS_TABSTOP, 10, 50, 200, 20);
    pump();

    // The click arrives as WM_COMMAND with id 11 and BN_CLICKED, with the button's handle in
    // lParam, as a button notifies its parent.
    presenter.user(NativeInput::Clicked, second);
    pump();
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].message, WM_COMMAND);
    EXPECT_EQ(seen()[0].wParam, MAKEWPARAM(11, BN_CLICKED));
    EXPECT_EQ(seen()[0].lParam, reinterpret_cast<LPARAM>(second));

    EnableWindow(first, FALSE);
    presenter.user(NativeInput::Clicked, first); // a disabled button does nothing
    // A click for a handle the test never created is dropped as well, so the log stays at one
    // entry.
    presenter.user(NativeInput::Clicked, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xDEAD0)));
    pump();
    EXPECT_EQ(seen().size(), 1u);
    EnableWindow(first, TRUE);

    presenter.user(NativeInput::FocusTaken, edit);
    // Focus and text edits are applied to the model. The edit takes the focus and the text, the
    // parent gets EN_CHANGE, and the new text is reported back to the presenter.
    presenter.user(NativeInput::TextEdited, edit, 0, "abc");
    pump();
    EXPECT_EQ(GetFocus(), edit);
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "abc");
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[1].wParam, MAKEWPARAM(12, EN_CHANGE));
    EXPECT_EQ(presenter.of(edit).text, "abc");

    // Keys go through the dialog keyboard: Shift+Tab from the edit goes back to the second button.
    presenter.user(NativeInput::KeyDown, edit, VK_SHIFT);
    presenter.user(NativeInput::KeyDown, edit, VK_TAB);
    presenter.user(NativeInput::KeyUp, edit, VK_TAB);
    // Releasing Shift through the queue brings GetKeyState back to up, which is checked below.
    presenter.user(NativeInput::KeyUp, edit, VK_SHIFT);
    pump();
    EXPECT_EQ(GetFocus(), second);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // Return on the focused second button sends that button's own BN_CLICKED.
    presenter.user(NativeInput::KeyDown, second, VK_RETURN);
    pump();
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[2].wParam, MAKEWPARAM(11, BN_CLICKED));

    // The close box asks the window to close; the window decides.
    presenter.user(NativeInput::CloseAsked, frame);
    pump();
    ASSERT_EQ(seen().size(), 4u);
    EXPECT_EQ(seen()[3].message, WM_CLOSE);
    // The frame's procedure swallowed WM_CLOSE, so the window still exists.
    EXPECT_TRUE(IsWindow(frame));
}

} // namespace
