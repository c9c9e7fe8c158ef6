/*
 * Decides how much of the primary each change sends to the host, and sends it. Each update
 * compares the shown area, depth, client origin and overlay version with what was last sent. If
 * any differ, or the host is out of step, the whole frame goes; otherwise only the changed
 * rectangle does, in frame coordinates. present reads the last* fields that onPrimaryUpdated and
 * refresh record just before calling it. connectHost registers a listener through which overlay
 * changes trigger refresh.
 */
#include "compat/ddraw/HostPresenter.h"

#include "compat/ddraw/DisplayState.h"
#include "compat/host/Host.h"
#include "compat/win32/window/window.h"

#include <algorithm>
#include <cstring>

namespace compat::ddraw {

HostPresenter& HostPresenter::instance()
{
    // A function-local static: built on the first call and shared by connectHost, showOverlays and
    // the display's observer pointer.
    static HostPresenter presenter;
    return presenter;
}

// The primary is clipped to the client rectangle placed on the desktop. For example, origin (-10,
// 20), a client area of 800x600 and a 1024x768 primary give shown {0, 20, 790, 620} with client
// (-10, 20).
bool HostPresenter::shownArea(IDirectDrawSurface4* primary, RECT& shown, DWORD& bits, POINT& client)
{
    const HWND window = compat::win32::hostedWindow();
    if (window == nullptr || primary == nullptr)
        return false;
    RECT area;
    POINT origin = {0, 0};
    if (!GetClientRect(window, &area) || !ClientToScreen(window, &origin))
        return false;
    DDSURFACEDESC2 desc{};
    if (primary->GetSurfaceDesc(&desc) != DD_OK)
        return false;
    shown = {std::max<LONG>(origin.x, 0), std::max<LONG>(origin.y, 0),
             std::min<LONG>(origin.x + area.right, static_cast<LONG>(desc.dwWidth)),
             std::min<LONG>(origin.y + area.bottom, static_cast<LONG>(desc.dwHeight))};
    bits = desc.ddpfPixelFormat.dwRGBBitCount;
    // The client origin is kept unclamped; present subtracts shown.left from it to find where
    // client coordinates fall in the frame.
    client = origin;
    // False when the window lies wholly off the primary.
    return shown.left < shown.right && shown.top < shown.bottom;
}

namespace {

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lays the child windows' pictures over a frame of packed rows (16-bit 5-6-5 or 32-bit X8R8G8B8);
// `offset` turns the window's client coordinates into the frame's.
void layOver(std::vector<std::uint8_t>& frame, LONG width, LONG height, DWORD bits, POINT offset,
             const std::vector<compat::win32::Overlay>& overlays)
{
    const std::size_t bytes = bits / 8;
    const std::size_t row = static_cast<std::size_t>(width) * bytes;
    for (const compat::win32::Overlay& overlay : overlays) {
        const compat::win32::WindowPicture& picture = *overlay.picture;
        const LONG left = overlay.origin.x + offset.x;
        const LONG top = overlay.origin.y + offset.y;
        // Each overlay is clipped three ways: to its visible rectangle, to its picture's extent
        // and to the frame's bounds.
        const LONG x0 = std::max({overlay.visible.left + offset.x, left, LONG{0}});
        const LONG y0 = std::max({overlay.visible.top + offset.y, top, LONG{0}});
        const LONG x1 = std::min({overlay.visible.right + offset.x, left + picture.width, width});
        const LONG y1 = std::min({overlay.visible.bottom + offset.y, top + picture.height, height});
        for (LONG y = y0; y < y1; ++y) {
            const std::uint32_t* from =
                picture.pixels.data() + static_cast<std::size_t>(y - top) * picture.width + (x0 - left);
            std::uint8_t* to = frame.data() + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x0) * bytes;
            for (LONG x = x0; x < x1; ++x, ++from, to += bytes) {
                // The top byte of the picture's pixel is dropped, so a 32-bit frame gets X8R8G8B8
                // with X zero.
                const std::uint32_t colour = *from & 0xFFFFFFu;
                if (bits == 32) {
                    std::memcpy(to, &colour, 4);
                } else {
                    // The top 5, 6 and 5 bits of red, green and blue are kept: 0x00FF8040 packs to
                    // 0xF800 | 0x0400 | 0x08 = 0xFC08.
                    const auto packed = static_cast<std::uint16_t>(((colour >> 8) & 0xF800u) |
                                                                   ((colour >> 5) & 0x07E0u) | ((colour >> 3) & 0x1Fu));
                    std::memcpy(to, &packed, 2);
                }
            }
        }
    }
}

} // namespace

bool HostPresenter::needsWholeUpdate(IDirectDrawSurface4* primary)
{
    RECT shown;
    DWORD bits = 0;
    POINT client;
    // Uses the same conditions as the whole-frame test in onPrimaryUpdated, so a caller can ask
    // for a full update in advance.
    if (!inStep || primary != lastPrimary || !shownArea(primary, shown, bits, client))
        return true;
    return !sameRect(shown, lastShown) || bits != lastBits || client.x != lastClient.x || client.y != lastClient.y ||
           compat::win32::overlayVersion() != lastOverlays;
}

void HostPresenter::onPrimaryUpdated(IDirectDrawSurface4* primary, const RECT& area)
{
    RECT shown;
    DWORD bits = 0;
    POINT client;
    // Only 16 and 32-bit primaries can be presented; other depths leave the host out of step.
    if (!shownArea(primary, shown, bits, client) || (bits != 16 && bits != 32)) {
        // The host misses this change: it gets the whole frame next time.
        inStep = false;
        return;
    }
    const std::uint64_t overlayState = compat::win32::overlayVersion();
    const bool whole = !inStep || primary != lastPrimary || !sameRect(shown, lastShown) || bits != lastBits ||
                       client.x != lastClient.x || client.y != lastClient.y || overlayState != lastOverlays;
    const RECT changed = {std::max(area.left, shown.left), std::max(area.top, shown.top),
                          std::min(area.right, shown.right), std::min(area.bottom, shown.bottom)};
    // A whole-frame update goes out even when the change lies outside the shown area, because the
    // host's copy is stale.
    if (!whole && (changed.left >= changed.right || changed.top >= changed.bottom))
        return; // nothing the window shows changed
    DDSURFACEDESC2 locked{};
    // Only the shown rectangle is locked, so lpSurface starts at (shown.left, shown.top) and the
    // rectangles passed to present are relative to that corner.
    if (primary->Lock(&shown, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) {
        inStep = false;
        return;
    }
    // The state is recorded before present because present reads lastShown, lastBits and
    // lastClient.
    inStep = true;
    lastPrimary = primary;
    lastShown = shown;
    lastBits = bits;
    lastClient = client;
    lastOverlays = overlayState;
    // For example, area {100, 50, 200, 150} with shown.top 20 becomes {100, 30, 200, 130}. The
    // negative right edge marks a whole frame.
    present(locked.lpSurface, locked.lPitch,
            whole ? RECT{0, 0, -1, -1}
                  : RECT{changed.left - shown.left, changed.top - shown.top, changed.right - shown.left,
                         changed.bottom - shown.top});
    primary->Unlock(&shown);
}

void HostPresenter::onPrimaryGone(IDirectDrawSurface4* primary)
{
    // A different surface going away leaves the recorded state alone.
    if (primary != lastPrimary)
        return;
    lastPrimary = nullptr;
    inStep = false;
}

void HostPresenter::refresh()
{
    // Does nothing unless this presenter is the display's current observer and the host already
    // holds a frame.
    if (!inStep || lastPrimary == nullptr || DisplayState::instance().observer != this)
        return;
    RECT shown;
    DWORD bits = 0;
    POINT client;
    DDSURFACEDESC2 locked{};
    // Anything else than the frame the host holds, drawn again, is left to the next update, whole.
    if (!shownArea(lastPrimary, shown, bits, client) || !sameRect(shown, lastShown) || bits != lastBits ||
        client.x != lastClient.x || client.y != lastClient.y ||
        lastPrimary->Lock(&shown, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) {
        inStep = false;
        return;
    }
    // The overlay version is recorded so that the next update finds the overlays unchanged.
    lastOverlays = compat::win32::overlayVersion();
    present(locked.lpSurface, locked.lPitch, RECT{0, 0, -1, -1});
    lastPrimary->Unlock(&shown);
}

void HostPresenter::present(const void* pixels, LONG pitch, const RECT& changed)
{
    const LONG width = lastShown.right - lastShown.left;
    const LONG height = lastShown.bottom - lastShown.top;
    const HWND window = compat::win32::hostedWindow();
    const std::vector<compat::win32::Overlay> overlays =
        window != nullptr ? compat::win32::overlays(window) : std::vector<compat::win32::Overlay>{};
    compat::host::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.bitsPerPixel = static_cast<int>(lastBits);
    frame.pixels = pixels;
    frame.pitch = pitch;
    // The lock is read-only, so overlays go onto a packed copy; composed keeps its storage between
    // calls.
    if (!overlays.empty()) {
        const std::size_t row = static_cast<std::size_t>(width) * (lastBits / 8);
        composed.resize(row * static_cast<std::size_t>(height));
        for (LONG y = 0; y < height; ++y)
            std::memcpy(composed.data() + static_cast<std::size_t>(y) * row,
                        static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch, row);
        // This offset maps client coordinates into the frame. With client.x -10 and shown.left 0,
        // a child at client x 10 lands at frame x 0.
        layOver(composed, width, height, lastBits, POINT{lastClient.x - lastShown.left, lastClient.y - lastShown.top},
                overlays);
        frame.pixels = composed.data();
        frame.pitch = static_cast<int>(row);
    }
    // A negative right edge leaves the changed fields untouched, so the host receives a whole
    // frame.
    if (changed.right >= 0) {
        frame.changedX = changed.left;
        frame.changedY = changed.top;
        frame.changedWidth = changed.right - changed.left;
        frame.changedHeight = changed.bottom - changed.top;
    }
    compat::host::current().present(frame);
}

namespace {
void showOverlays()
{
    // The window layer calls this when overlays change; the frame is re-presented with the
    // overlays as they are now.
    HostPresenter::instance().refresh();
}
} // namespace

void connectHost()
{
    DisplayState& state = DisplayState::instance();
    // The presenter is restarted before attaching, since it may have missed changes while
    // detached. Another observer already attached is kept.
    if (state.observer == nullptr) {
        HostPresenter::instance().restart();
        state.observer = &HostPresenter::instance();
    }
    // The listener is set on every call, even when another observer is attached.
    compat::win32::setOverlayListener(showOverlays);
    if (state.exclusiveOwner == nullptr) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        // The desktop size changes only when the metrics are positive and nobody holds exclusive
        // ownership.
        if (width > 0 && height > 0)
            setDesktopSize(static_cast<DWORD>(width), static_cast<DWORD>(height));
    }
}

} // namespace compat::ddraw
