// The SDL host's events: SDL's events become the window messages the game reads, in this one place,
// and the window system's word that another program destroyed the game's window is watched for as they
// pass.
#include "compat/host/window/SdlWindowHost.h"
#include "compat/host/x11/LostDisplay.h"

#include <SDL_syswm.h>

namespace compat::host {

// The game's X window and whether another program destroyed it; set when the SDL host opens its window.
std::atomic<unsigned long> sdl::watchedWindow{0};
std::atomic<bool> sdl::destroyedOutside{false};

int SDLCALL sdl::noteWindowDestroyed(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT)
        return 1;
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
        message->msg.x11.event.xdestroywindow.window == watchedWindow.load())
        destroyedOutside = true;
#endif
    return 0; // the window system's own events stop here
}

namespace {

std::intptr_t pointParam(int x, int y)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

} // namespace

void SdlWindowHost::pumpEvents(std::vector<Message>& out)
{
    if (displayLost())
        detail::endForLostDisplay(); // met on another thread's connection first
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        translate(event, out);
    // Destroyed by another program: the game ends as if its window had been closed.
    if (window != nullptr && sdl::destroyedOutside.load()) {
        abandonWindow();
        closeOwed = true;
    }
    if (closeOwed) {
        closeOwed = false;
        out.push_back({msg::kClose, 0, 0});
    }
}

void SdlWindowHost::waitEvents(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    SDL_WaitEventTimeout(nullptr, milliseconds); // looks, takes nothing: the next pump translates
}

void SdlWindowHost::synchronize()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window.get(), &info) != SDL_TRUE)
        return;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr)
        XSync(info.info.x11.display, False);
#endif
}

// Window pixels -> the game's client coordinates, through the letterbox of the scaled frame.
void SdlWindowHost::toLogical(int wx, int wy, int& x, int& y) const
{
    const SDL_Rect area = destination();
    if (area.w <= 0 || area.h <= 0) {
        x = wx;
        y = wy;
        return;
    }
    x = static_cast<int>((static_cast<long long>(wx) - area.x) * logicalWidth / area.w);
    y = static_cast<int>((static_cast<long long>(wy) - area.y) * logicalHeight / area.h);
}

std::uintptr_t SdlWindowHost::mouseFlags() const
{
    std::uintptr_t flags = 0;
    if ((heldButtons & SDL_BUTTON_LMASK) != 0)
        flags |= msg::kLeftButtonHeld;
    if ((heldButtons & SDL_BUTTON_RMASK) != 0)
        flags |= msg::kRightButtonHeld;
    if ((heldButtons & SDL_BUTTON_MMASK) != 0)
        flags |= msg::kMiddleButtonHeld;
    const SDL_Keymod mod = SDL_GetModState();
    if ((mod & KMOD_SHIFT) != 0)
        flags |= msg::kShiftHeld;
    if ((mod & KMOD_CTRL) != 0)
        flags |= msg::kControlHeld;
    return flags;
}

// The one place where SDL events become window messages.
void SdlWindowHost::translate(const SDL_Event& event, std::vector<Message>& out)
{
    switch (event.type) {
    case SDL_QUIT: out.push_back({msg::kClose, 0, 0}); break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != windowId())
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.push_back({msg::kClose, 0, 0}); break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back({msg::kMove, 0, pointParam(event.window.data1, event.window.data2)});
            break;
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back({msg::kSize, msg::kSizeMinimized, 0}); break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({msg::kSize, msg::kSizeMaximized, 0}); break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back({msg::kSize, msg::kSizeRestored, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({msg::kKillFocus, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({msg::kSetFocus, 0, 0}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: repaint(); break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The game presents only what changed, so the window repaints its last frame itself.
            repaint();
            out.push_back({msg::kPaint, 0, 0});
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int vk = sdl::virtualKeyOf(event.key.keysym.sym);
        if (vk == 0)
            break;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || vk == vk::kMenu;
        std::intptr_t flags = 1 | (static_cast<std::intptr_t>(event.key.keysym.scancode & 0xFF) << 16);
        if (alt)
            flags |= 1 << 29;
        if (event.key.repeat != 0 || !down)
            flags |= 1 << 30;
        if (!down)
            flags |= static_cast<std::intptr_t>(1u << 31);
        const unsigned message =
            alt ? (down ? msg::kSysKeyDown : msg::kSysKeyUp) : (down ? msg::kKeyDown : msg::kKeyUp);
        out.push_back({message, static_cast<std::uintptr_t>(vk), flags});
        // Keys that make a character but no text event.
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        if (down && !alt && !ctrl && (vk == vk::kReturn || vk == vk::kBack || vk == vk::kEscape || vk == vk::kTab))
            out.push_back({msg::kChar, static_cast<std::uintptr_t>(vk == vk::kReturn ? '\r' : vk), flags});
        break;
    }
    case SDL_TEXTINPUT: {
        // UTF-8 to one byte per character: the game's text is single-byte Latin-1.
        const auto* text = reinterpret_cast<const unsigned char*>(event.text.text);
        for (std::size_t i = 0; text[i] != 0;) {
            unsigned code = text[i];
            std::size_t length = 1;
            if (code >= 0xC0 && code < 0xE0 && text[i + 1] != 0) {
                code = ((code & 0x1F) << 6) | (text[i + 1] & 0x3F);
                length = 2;
            } else if (code >= 0x80) {
                while (text[i + length] != 0 && (text[i + length] & 0xC0) == 0x80)
                    ++length;
                code = 0x100;
            }
            if (code < 0x100)
                out.push_back({msg::kChar, code, 1});
            i += length;
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.windowID != windowId())
            break;
        int x, y;
        toLogical(event.motion.x, event.motion.y, x, y);
        out.push_back({msg::kMouseMove, mouseFlags(), pointParam(x, y)});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.windowID != windowId())
            break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        unsigned base;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: base = msg::kLeftButtonDown; break;
        case SDL_BUTTON_RIGHT: base = msg::kRightButtonDown; break;
        case SDL_BUTTON_MIDDLE: base = msg::kMiddleButtonDown; break;
        default: return;
        }
        const Uint32 mask = SDL_BUTTON(event.button.button);
        if (down)
            heldButtons |= mask;
        else
            heldButtons &= ~mask;
        int x, y;
        toLogical(event.button.x, event.button.y, x, y);
        // Down, up, double click, up: every second press of a series is the double click.
        const unsigned message =
            down ? (event.button.clicks >= 2 && event.button.clicks % 2 == 0 ? base + 2 : base) : base + 1;
        out.push_back({message, mouseFlags(), pointParam(x, y)});
        break;
    }
    default: break;
    }
}

} // namespace compat::host
