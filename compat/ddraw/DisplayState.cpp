/*
 * Keeps one process-wide display record holding the desktop mode, the current mode, a generation
 * counter, the exclusive owner, the cooperative window and the present observer; the free
 * functions read or change that record. changeMode bumps generation only when the size or the
 * pixel format really differs, so a reader can detect a change by comparing generations. The
 * record starts with a 1024x768 desktop in 32-bit format as the current mode.
 */
#include "compat/ddraw/DisplayState.h"

#include <cstring>

namespace compat::ddraw {

namespace {

constexpr DWORD defaultDesktopWidth = 1024;
constexpr DWORD defaultDesktopHeight = 768;

bool sameMode(const DisplayMode& a, const DisplayMode& b)
{
    // Formats are compared byte by byte, so every field must match, including dwSize and unused
    // ones.
    return a.width == b.width && a.height == b.height && std::memcmp(&a.format, &b.format, sizeof(a.format)) == 0;
}

} // namespace

DDPIXELFORMAT rgbFormat(DWORD bitsPerPixel, DWORD red, DWORD green, DWORD blue, DWORD alpha)
{
    DDPIXELFORMAT f{};
    f.dwSize = 32;
    // A nonzero alpha mask adds the alpha-pixels flag.
    f.dwFlags = DDPF_RGB | (alpha != 0 ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = bitsPerPixel;
    f.dwRBitMask = red;
    f.dwGBitMask = green;
    f.dwBBitMask = blue;
    f.dwRGBAlphaBitMask = alpha;
    return f;
}

DDPIXELFORMAT displayFormat(DWORD bitsPerPixel)
{
    // 16 gives a 5-6-5 format. Any other depth, 24 included, falls back to 32-bit 8-8-8.
    if (bitsPerPixel == 16)
        return rgbFormat(16, 0xF800, 0x07E0, 0x001F, 0);
    return rgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

DisplayState& DisplayState::instance()
{
    // The lambda runs once, at the first call.
    static DisplayState state = [] {
        DisplayState s;
        s.desktop = {defaultDesktopWidth, defaultDesktopHeight, displayFormat(32)};
        s.mode = s.desktop;
        return s;
    }();
    return state;
}

void DisplayState::changeMode(const DisplayMode& next)
{
    if (sameMode(mode, next))
        return;
    mode = next;
    ++generation;
}

DisplayMode currentDisplayMode()
{
    return DisplayState::instance().mode;
}

DisplayMode desktopMode()
{
    return DisplayState::instance().desktop;
}

// The desktop keeps its pixel format. The current mode follows the new size only when no exclusive
// owner holds the display; for example, 800x600 with no owner changes the mode and bumps
// generation.
void setDesktopSize(DWORD width, DWORD height)
{
    DisplayState& state = DisplayState::instance();
    state.desktop.width = width;
    state.desktop.height = height;
    if (state.exclusiveOwner == nullptr)
        state.changeMode(state.desktop);
}

bool isExclusive()
{
    return DisplayState::instance().exclusiveOwner != nullptr;
}

HWND cooperativeWindow()
{
    return DisplayState::instance().window;
}

void setPresentObserver(PresentObserver* observer)
{
    DisplayState::instance().observer = observer;
}

} // namespace compat::ddraw
