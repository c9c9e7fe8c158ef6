// The SDL host's message boxes: the toolkit's box where it can start, else SDL's own, placed over the
// game's window; and the game's window settled once a box has gone.
#include "compat/host/CloseSignals.h"
#include "compat/host/dialog/NativePresenter.h"
#include "compat/host/window/SdlBoxProcess.h"
#include "compat/host/window/SdlWindowHost.h"
#include "compat/host/x11/LostDisplay.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <optional>

namespace compat::host {

int SdlWindowHost::showMessageBox(const MessageBox& box)
{
    // Without a display nobody sees a box, and after a termination request nobody is left to answer
    // one (a box waiting when it comes closes as its close box would): its text is told on standard
    // error instead.
    if (displayLost() || closeRequested())
        return -1;
    const int answer = askDesktop(box);
    // A box closed unanswered by its close box or another program took the keyboard as well; one a
    // termination request closed leaves a game that is ending.
    if (answer >= 0 || (answer == kBoxClosedUnanswered && !closeRequested()))
        settleAfterBox();
    return answer;
}

// The toolkit's box lies on the screen, centred on the game's window: it is placed there before it
// shows. SDL's own box is the fallback, and it gets no parent: SDL places a box with a parent from the
// parent's position counted twice (on X11 both the window's offset and its translation to the screen),
// which sends it past the screen's edge for a window away from the top left corner; without one SDL
// centres it across the screen, a third of the way down. It grows as wide as its message's longest line,
// so the message is broken into lines as the toolkit's box breaks its own: the box fits the screen, and
// the game's window where that is narrower, with room for a window manager's frame.
int SdlWindowHost::askDesktop(const MessageBox& box)
{
    Rect screen, game;
    boxSurroundings(screen, game);
    if (const std::optional<int> answer = showToolkitMessageBox(box, screen, game, ownerWindowId()))
        return *answer;
    constexpr int kFrameRoom = 16; // each side
    const int widest = std::max(std::min(screen.width, game.width) - 2 * kFrameRoom, 0);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        Uint32 flags = 0;
        if (static_cast<int>(i) == box.defaultButton)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (static_cast<int>(i) == box.escapeButton)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, box.buttons[i].id, box.buttons[i].text.c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = box.icon == MessageBox::Icon::Error     ? SDL_MESSAGEBOX_ERROR
                 : box.icon == MessageBox::Icon::Warning ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;
    data.title = box.caption.c_str();
    data.message = box.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    if (const std::optional<int> answer = showSdlBoxInOwnProcess(data, widest))
        return *answer;
    // No process of its own: SDL's fork is the last resort, its message measured without the font.
    const std::string lines = fitSdlBoxMessage(box.text, widest, false);
    data.message = lines.c_str();
    int answer = -1;
    if (SDL_ShowMessageBox(&data, &answer) != 0)
        return -1;
    return answer;
}

// A box takes the keyboard from the game while it shows and gives it back when answered, and the
// window system tells the game of both only at its next look, after the box has gone: the box's
// taking would read as the player leaving for another program, which sends a full-screen game to
// the taskbar behind a box already answered, at start (the window was mapped while the box
// showed) as in play. So the focus changes of the box's time are dropped, the game hears only
// where the keyboard is now, and a window that shows is brought back up (a full-screen one
// restored, should anything have minimised it meanwhile) and handed the keyboard. Only the thread
// that owns the window may touch SDL's queue; a box of another thread leaves it alone.
//
// For a box of the window's own thread, dropping its focus changes here is the defence: the box's
// focus round trip never becomes a message, so nothing above the host (the window model's focus,
// the window procedure, whatever listens to the keyboard) has to know that a box was up. The window
// procedure's older guard (no focus loss counts as leaving while the keyboard is with a box of the
// game's, keyboardWithOwnBox) covers a box in play, but not one at start: there the focus the window
// took as it was mapped is heard after the box as well, hands the guard the keyboard back, and the
// box's taking then reads as leaving. The guard stays for what this cannot reach: a box another
// thread shows, whose focus change the window's thread hears while that box is still up, with
// nothing dropped.
void SdlWindowHost::settleAfterBox()
{
    if (window == nullptr || std::this_thread::get_id() != windowThread)
        return;
    synchronize(); // everything the server said of the box's time is within SDL's reach
    SDL_PumpEvents();
    // A window another program destroyed while the box showed is let go of at once, before anything
    // asks about it (SDL would wait for ever for an answer about it, the game's next steps too): the
    // next look at the events ends the game as a close does.
    if (sdl::destroyedOutside.load()) {
        abandonWindow();
        closeOwed = true;
        return;
    }
    std::uint32_t id = windowId();
    SDL_FilterEvents(&keepUnlessFocusChange, &id);
    const Uint32 flags = SDL_GetWindowFlags(window.get());
    if (SDL_GetKeyboardFocus() == window.get()) {
        SDL_Event gained{};
        gained.type = SDL_WINDOWEVENT;
        gained.window.windowID = id;
        gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&gained);
    }
    // A minimised window is not shown either, for SDL: only one the game hid itself stays as it is.
    const bool minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    if ((flags & SDL_WINDOW_SHOWN) == 0 && !minimised)
        return;
    const bool fullScreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (fullScreen && minimised)
        SDL_RestoreWindow(window.get());
    if (fullScreen || !minimised)
        SDL_RaiseWindow(window.get());
}

int SDLCALL SdlWindowHost::keepUnlessFocusChange(void* windowNumber, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != *static_cast<std::uint32_t*>(windowNumber))
        return 1;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_TAKE_FOCUS: return 0;
    default: return 1;
    }
}

// The screen the game's window is on (its part free of panels) and the window's client area, in
// desktop pixels; without a window shown, the game counts as the whole screen.
void SdlWindowHost::boxSurroundings(Rect& screen, Rect& game) const
{
    const int display = window != nullptr ? std::max(SDL_GetWindowDisplayIndex(window.get()), 0) : 0;
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        SDL_GetDisplayBounds(display, &bounds);
    if (bounds.w <= 0 || bounds.h <= 0)
        desktopSize(bounds.w, bounds.h);
    screen = {bounds.x, bounds.y, bounds.w, bounds.h};
    game = screen;
    if (window == nullptr || (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_SHOWN) == 0)
        return;
    SDL_GetWindowPosition(window.get(), &game.x, &game.y);
    SDL_GetWindowSize(window.get(), &game.width, &game.height);
}

// The X window of the game's window, 0 on another window system or without one.
unsigned long SdlWindowHost::ownerWindowId() const
{
    if (window == nullptr)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.get(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

} // namespace compat::host
