/*
 * Opens and runs the display through DirectDraw: a Screen owns the window, the DirectDraw object
 * and the primary and back-buffer holders. create stores its parameters and calls open, which
 * picks windowed or full screen, makes the window, sets the cooperative level, builds the surfaces
 * and records their pixel format for displayChannel and the system info. toggleMode, reopen and
 * checkDisplay tear down with destroyWindow and call open again. present flips a full-screen chain
 * or blits the back buffer to the window's screen rectangle; the movie window adds a clipper and
 * the GDI surface.
 */
#include "platform/app/Screen.h"

#include "clipview/Clipview.h"
#include "compat/win32/path.h"
#include "platform/app/Application.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/DisplayDepth.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/PixelFormat.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"

#include <cstdio>
#include <utility>

namespace {

// Size in pixels of the movie window opened by showFlashWindow.
constexpr int movieWidth = 410;
constexpr int movieHeight = 184;

// The game window's handle, from when a screen makes its window until that window goes.
HWND gameWindow = nullptr;
// The display's colour channels, read from the back buffer's format each time a screen opens.
DisplayChannel channels[4] = {};
// The screen whose back buffer tells whether the display changed depth.
Screen* depthScreen = nullptr;

DisplayChannel channelOf(std::uint32_t mask)
{
    // Example: mask 0xF800 has its lowest set bit at 11 and its highest at 15, so position 11 and
    // loss 8 - 5 = 3. A mask of 0 keeps position 0 and loss 8 and returns before the scans, which
    // would never stop on an empty mask.
    DisplayChannel c{mask, 0, 8};
    if (mask == 0)
        return c;
    int first = 0;
    while (((mask >> first) & 1) == 0)
        ++first;
    int last = 31;
    while (((mask >> last) & 1) == 0)
        --last;
    c.position = first;
    c.loss = 8 - (last - first + 1);
    return c;
}

[[noreturn]] void throwSurfaceFailure(HRESULT code)
{
    // Out of memory gets its own message; any other code is shown in decimal with ddErrorName's
    // text.
    if (code == E_OUTOFMEMORY)
        throw GameTextException(0, "ERROR - There is not enough memory to continue the game!\n");
    const std::string detail = "Error code: " + std::to_string(code) + "\nError message: " + ddErrorName(code) + "\n";
    throw GameTextException(0, "ERROR - Could not initialize DirectDraw: %s\n", detail.c_str());
}

void wrapInto(SurfaceHolder* holder, IDirectDrawSurface4* surface, const char* name, bool clear)
{
    // The wrapper is handed to the holder first, then named; clear fills it with 0.
    Ref<DirectDrawSurface> wrapped = makeRef<DirectDrawSurface>(surface);
    holder->setSurface(wrapped.get());
    wrapped->setName(name);
    if (clear)
        wrapped->fill(0);
}

bool backBufferDepthDiffers()
{
    // Any missing piece (no registered screen, no DirectDraw object, no back buffer or no surface)
    // reads as no change. Otherwise the display's current bit depth is compared with the back
    // buffer's bits per pixel, so 32 against 16 gives true.
    if (depthScreen == nullptr || depthScreen->getDirectDraw() == nullptr || depthScreen->getBackBuffer() == nullptr)
        return false;
    Surface* back = depthScreen->getBackBuffer()->getSurface();
    if (back == nullptr)
        return false;
    return getDisplayBitDepth(depthScreen->getDirectDraw()) != back->getDesc().format.bitsPerPixel;
}

} // namespace

HWND getGameWindow()
{
    return gameWindow;
}

const DisplayChannel& displayChannel(int channel)
{
    // The channel number is masked to 0..3, so any int picks one of the four entries (4 reads
    // red).
    return channels[channel & 3];
}

void setDisplayPixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                           std::uint32_t alphaMask)
{
    channels[0] = channelOf(redMask);
    channels[1] = channelOf(greenMask);
    channels[2] = channelOf(blueMask);
    channels[3] = channelOf(alphaMask);
}

void describePixelFormat(std::string& text, const PixelFormat& format)
{
    text.clear();
    struct Entry {
        char letter;
        std::uint32_t mask;
    } entries[3] = {{'R', format.redMask}, {'G', format.greenMask}, {'B', format.blueMask}};
    int positions[3];
    int bits[3];
    // Example: red 0xF800, green 0x07E0 and blue 0x001F give positions 11, 5 and 0 and widths 5, 6
    // and 5, so the text is R5G6B5. Two zero masks share position 0, and each of them writes ?.
    for (int i = 0; i < 3; ++i) {
        const DisplayChannel c = channelOf(entries[i].mask);
        positions[i] = c.position;
        bits[i] = 8 - c.loss;
    }
    // The three places from the highest position down; a place two channels share is "?".
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (positions[order[j]] > positions[order[i]])
                std::swap(order[i], order[j]);
    for (int place = 0; place < 3; ++place) {
        const int i = order[place];
        int sharing = 0;
        for (int j = 0; j < 3; ++j)
            sharing += positions[j] == positions[i];
        if (sharing > 1)
            text += "?";
        else
            text += entries[i].letter + std::to_string(bits[i]);
    }
}

HRESULT probeDirectDraw(IDirectDraw4** directDraw)
{
    *directDraw = nullptr;
    compat::ComRef<IDirectDraw> first;
    HRESULT result = DirectDrawCreate(nullptr, first.put(), nullptr);
    if (FAILED(result))
        return result;
    // Only the IDirectDraw4 interface reaches the caller; when the create fails, *directDraw stays
    // null.
    return first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(directDraw));
}

Screen::Screen(int useBlitPresent) : useBlitPresent(useBlitPresent)
{
    primary = makeRef<SurfaceHolder>();
    backBuffer = makeRef<SurfaceHolder>();
    // The newest screen becomes the one the display depth check reads, and the check is registered
    // here.
    depthScreen = this;
    setDisplayDepthCheck(backBufferDepthDiffers);
}

Screen::~Screen()
{
    releaseDirectDraw();
    flashClipper.reset();
    primary.reset();
    backBuffer.reset();
    // Only the screen the check still reads unregisters it, so destroying an older screen leaves a
    // newer one's check in place.
    if (depthScreen == this) {
        depthScreen = nullptr;
        setDisplayDepthCheck(nullptr);
    }
}

HRESULT Screen::create(HINSTANCE newInstance, WNDPROC procedure, const std::string& newTitle, int newWidth,
                       int newHeight, int newWindowed)
{
    instance = newInstance;
    windowProcedure = procedure;
    title = newTitle;
    width = newWidth;
    height = newHeight;
    windowed = newWindowed;
    // A zero rectangle marks that no windowed position has been saved, which toggleMode tests
    // before restoring one.
    savedWindowRect = RECT{0, 0, 0, 0};
    return open();
}

HRESULT Screen::toggleMode()
{
    // Returns 0 without any change while switching is not allowed; open clears that permission
    // when the window would not fit the desktop or the depth is neither 16 nor 32.
    if (modeSwitchAllowed == 0)
        return 0;
    // The rectangle is saved only when leaving windowed mode, so coming back restores the last
    // windowed position and size.
    if (windowed != 0 && window != nullptr)
        GetWindowRect(window, &savedWindowRect);
    windowed = windowed != 0 ? 0 : 1;
    destroyWindow();
    const HRESULT result = open();
    const bool savedSome = savedWindowRect.left != 0 || savedWindowRect.top != 0 || savedWindowRect.right != 0 ||
                           savedWindowRect.bottom != 0;
    if (SUCCEEDED(result) && windowed != 0 && savedSome)
        SetWindowPos(window, HWND_NOTOPMOST, savedWindowRect.left, savedWindowRect.top,
                     savedWindowRect.right - savedWindowRect.left, savedWindowRect.bottom - savedWindowRect.top,
                     SWP_SHOWWINDOW);
    return result;
}

HRESULT Screen::reopen()
{
    // Only a full-screen screen is rebuilt; in a window this returns 0 at once.
    if (windowed != 0)
        return 0;
    destroyWindow();
    return open();
}

HRESULT Screen::present()
{
    Surface* front = primary->getSurface();
    Surface* back = backBuffer->getSurface();
    auto* frontSurface = dynamic_cast<DirectDrawSurface*>(front);
    auto* backSurface = dynamic_cast<DirectDrawSurface*>(back);
    if (frontSurface == nullptr || frontSurface->getInterface() == nullptr)
        return DDERR_SURFACELOST;
    IDirectDrawSurface4* frontInterface = frontSurface->getInterface();
    // Full screen with a flip chain flips; every other case blits, so it needs the back buffer's
    // interface too.
    if (windowed == 0 && useBlitPresent == 0)
        return frontInterface->Flip(nullptr, DDFLIP_WAIT);
    if (backSurface == nullptr || backSurface->getInterface() == nullptr)
        return DDERR_SURFACELOST;
    // In full screen, the clipper kept by showFlashWindow, bound to the game window, is attached
    // to the primary before the blit.
    if (windowed == 0 && flashClipper)
        frontInterface->SetClipper(flashClipper.get());
    RECT target = targetRect;
    // The source is the client rectangle from (0,0) and the target is the same area in screen
    // coordinates, both set by updateWindowRects or setExclusiveMode.
    RECT source = clientRect;
    return frontInterface->Blt(&target, backSurface->getInterface(), &source, DDBLT_WAIT, nullptr);
}

HRESULT Screen::checkDisplay()
{
    HRESULT result = directDraw ? directDraw->TestCooperativeLevel() : DD_OK;
    // When DirectDraw reports that exclusive mode is already set, that result is returned with
    // nothing torn down. Every other result, success included, refreshes the display depth from a
    // fresh probe and rebuilds the window and surfaces.
    if (result == DDERR_EXCLUSIVEMODEALREADYSET)
        return result;
    {
        compat::ComRef<IDirectDraw4> probe;
        if (SUCCEEDED(probeDirectDraw(probe.put())))
            displayDepth = static_cast<int>(getDisplayBitDepth(probe.get()));
    }
    destroyWindow();
    result = open();
    if (FAILED(result))
        DebugLog::instance().log(std::string("Display check failed: ") + ddErrorName(result) + "\n");
    return result;
}

void Screen::updateWindowRects()
{
    if (window == nullptr)
        return;
    GetClientRect(window, &clientRect);
    // Example: a 640 by 480 client area whose corner is at screen point (100, 50) gives clientRect
    // {0,0,640,480} and targetRect {100,50,740,530}.
    targetRect = clientRect;
    POINT topLeft = {targetRect.left, targetRect.top};
    POINT bottomRight = {targetRect.right, targetRect.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    targetRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void Screen::drawText(int x, int y, const char* text, std::uint32_t textColour, std::uint32_t backColour,
                      int transparent)
{
    auto* back = dynamic_cast<DirectDrawSurface*>(backBuffer->getSurface());
    if (back == nullptr || back->getInterface() == nullptr || text == nullptr)
        return;
    HDC dc = nullptr;
    if (back->getInterface()->GetDC(&dc) != DD_OK)
        return;
    // Colours come as 0xRRGGBB and GDI wants red in the low byte, so 0x112233 becomes 0x332211.
    auto swap = [](std::uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); };
    SetTextColor(dc, swap(textColour));
    SetBkColor(dc, swap(backColour));
    SetBkMode(dc, transparent != 0 ? TRANSPARENT : OPAQUE);
    ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::char_traits<char>::length(text)), nullptr);
    // The DC must be handed back before the surface is used again, since the surface stays locked
    // for GDI while the DC is held.
    back->getInterface()->ReleaseDC(dc);
}

void Screen::setWindowStyle(int maximizeBox)
{
    if (windowed == 0 || window == nullptr)
        return;
    LONG style = GetWindowLongA(window, GWL_STYLE);
    if (maximizeBox != 0)
        style |= static_cast<LONG>(WS_MAXIMIZEBOX);
    else
        style &= ~static_cast<LONG>(WS_MAXIMIZEBOX);
    SetWindowLongA(window, GWL_STYLE, style);
    // RDW_FRAME repaints the caption so the changed maximize box shows.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

HRESULT Screen::destroyWindow()
{
    const HRESULT result = releaseDirectDraw();
    // When releasing DirectDraw fails, the window is kept and the failure returned.
    if (FAILED(result))
        return result;
    destroyingWindow = 1;
    hideFlashWindow();
    if (window != nullptr) {
        // window is cleared before DestroyWindow, and destroyingWindow is 1 throughout, so code
        // reached during the destruction sees the screen as windowless.
        const HWND old = window;
        window = nullptr;
        DestroyWindow(old);
        // The shared handle is cleared only if it still names this window.
        if (gameWindow == old)
            gameWindow = nullptr;
    }
    destroyingWindow = 0;
    return result;
}

HRESULT Screen::open()
{
    const int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    const int desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    // A window that would not fit strictly inside the desktop forces full screen and forbids
    // switching; 800 by 600 on an 800 by 600 desktop already does.
    if (desktopWidth <= width || desktopHeight <= height) {
        modeSwitchAllowed = 0;
        windowed = 0;
    }

    compat::ComRef<IDirectDraw4> probe;
    HRESULT result = probeDirectDraw(probe.put());
    if (FAILED(result))
        return result;
    const std::uint32_t depth = getDisplayBitDepth(probe.get());
    probe.reset();
    // Windowed mode needs a 16- or 32-bit desktop; any other depth also forces full screen.
    if (depth != 16 && depth != 32) {
        modeSwitchAllowed = 0;
        windowed = 0;
    }

    window = windowed != 0 ? createWindowedWindow() : createFullScreenWindow();
    // The shared handle follows this screen's window, and is null when creation failed.
    gameWindow = window;
    if (window == nullptr)
        return E_FAIL;

    ShowWindow(window, SW_SHOW);
    result = createDirectDraw();
    // Only after the surfaces exist is the back buffer's format recorded for displayChannel, along
    // with the system info's fullScreen flag and pixel format text. A movie that was shown before
    // the rebuild is shown again.
    if (SUCCEEDED(result)) {
        Surface* back = backBuffer->getSurface();
        if (back != nullptr) {
            const PixelFormat& format = back->getDesc().format;
            setDisplayPixelFormat(format.redMask, format.greenMask, format.blueMask, format.alphaMask);
            if (Application* app = Application::instance()) {
                app->getSystemInfo().fullScreen = windowed == 0 ? 1 : 0;
                describePixelFormat(app->getSystemInfo().pixelFormatText, format);
            }
        }
        if (movieState().shown != 0)
            showFlashWindow(window, movieState().lastKind);
    }
    return result;
}

void Screen::registerWindowClass()
{
    WNDCLASSA wc{};
    // CS_DBLCLKS makes the window receive the double-click messages that InputManager handles.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    // The class takes the screen's title as its name; without a procedure, DefWindowProcA is used.
    wc.lpfnWndProc = windowProcedure != nullptr ? windowProcedure : DefWindowProcA;
    Application* app = Application::instance();
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(app != nullptr ? app->getIconId() : 32512));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszMenuName = "";
    wc.lpszClassName = title.c_str();
    RegisterClassA(&wc);
}

HWND Screen::createWindowedWindow()
{
    registerWindowClass();
    DWORD style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    Application* app = Application::instance();
    // The maximize box is offered only when the application allows mode switches.
    if (app != nullptr && app->isModeSwitchEnabled() != 0)
        style |= WS_MAXIMIZEBOX;
    HWND made = CreateWindowExA(0, title.c_str(), title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (made == nullptr)
        return nullptr;
    // The client area of width by height is grown to the outer window size for this style without
    // WS_VISIBLE, and the window is moved there without repainting.
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(made, GWL_STYLE)) & ~WS_VISIBLE, FALSE,
                       static_cast<DWORD>(GetWindowLongA(made, GWL_EXSTYLE)));
    HDC screenDC = GetDC(nullptr);
    const int desktopWidth = GetDeviceCaps(screenDC, HORZRES);
    const int desktopHeight = GetDeviceCaps(screenDC, VERTRES);
    ReleaseDC(nullptr, screenDC);
    // Centred across, a third of the free height above.
    const int x = (desktopWidth - r.right - r.left) / 2;
    const int y = (desktopHeight - r.bottom - r.top) / 3;
    MoveWindow(made, x, y, r.right - r.left, r.bottom - r.top, FALSE);
    return made;
}

HWND Screen::createFullScreenWindow()
{
    registerWindowClass();
    // A topmost borderless popup covering the whole primary display.
    return CreateWindowExA(WS_EX_TOPMOST, title.c_str(), title.c_str(), WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance,
                           nullptr);
}

HRESULT Screen::createDirectDraw()
{
    HRESULT result = probeDirectDraw(directDraw.put());
    if (FAILED(result))
        return result;
    // The depth is read before the cooperative level is set.
    displayDepth = static_cast<int>(getDisplayBitDepth(directDraw.get()));
    return windowed != 0 ? setNormalMode() : setExclusiveMode();
}

HRESULT Screen::setExclusiveMode()
{
    // DDERR_HWNDALREADYSET is taken as success; then the display is switched to width by height at
    // 16 bits per pixel.
    HRESULT result = directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (result != DD_OK && result != DDERR_HWNDALREADYSET)
        return result;
    result = directDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 16, 0, 0);
    if (FAILED(result))
        return result;
    // In full screen, the client and target rectangles are both the whole mode, so a blit copies
    // one to one.
    clientRect = RECT{0, 0, width, height};
    targetRect = clientRect;
    result = initFullScreen(2);
    if (FAILED(result))
        result = initFullScreen(1);
    if (FAILED(result))
        result = initWindowed();
    return result;
}

HRESULT Screen::setNormalMode()
{
    // A failed cooperative level is reported as E_FAIL rather than DirectDraw's own code.
    if (FAILED(directDraw->SetCooperativeLevel(window, DDSCL_NORMAL)))
        return E_FAIL;
    updateWindowRects();
    HRESULT result = initWindowed();
    if (SUCCEEDED(result)) {
        compat::ComRef<IDirectDrawClipper> clipper;
        // The clipper bound to the window keeps blits to the primary inside the window's visible
        // area. Failures here are ignored, and the result stays initWindowed's.
        if (SUCCEEDED(directDraw->CreateClipper(0, clipper.put(), nullptr))) {
            auto* front = dynamic_cast<DirectDrawSurface*>(primary->getSurface());
            if (SUCCEEDED(clipper->SetHWnd(0, window)) && front != nullptr && front->getInterface() != nullptr)
                front->getInterface()->SetClipper(clipper.get());
        }
    }
    return result;
}

HRESULT Screen::createSurfaces(bool fullScreen, int backBufferCount)
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = 124;
    desc.dwFlags = DDSD_CAPS;
    // Only full screen without blit presenting asks for a complex flip chain; everywhere else the
    // primary is a plain surface and the back buffer is made separately.
    if (fullScreen && useBlitPresent == 0) {
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
        desc.dwBackBufferCount = static_cast<DWORD>(backBufferCount);
    } else {
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
    }
    compat::ComRef<IDirectDrawSurface4> front;
    HRESULT result = directDraw->CreateSurface(&desc, front.put(), nullptr);
    auto primaryOnly = [&](DWORD caps) {
        desc.dwFlags = DDSD_CAPS;
        desc.dwBackBufferCount = 0;
        desc.ddsCaps.dwCaps = caps;
        // Every fallback drops the flip chain and switches presenting to blits.
        useBlitPresent = 1;
        return directDraw->CreateSurface(&desc, front.put(), nullptr);
    };
    // The fallbacks run in turn on the latest result. No hardware or no video memory moves the
    // primary to system memory. In full screen, no flip hardware keeps it in video memory without
    // a chain. A remaining no-hardware result retries system memory with DDSCAPS_ALPHA. Any
    // failure left after all of them throws.
    if (result == DDERR_NODIRECTDRAWHW || result == DDERR_OUTOFVIDEOMEMORY)
        result = primaryOnly(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY);
    if (fullScreen && result == DDERR_NOFLIPHW)
        result = primaryOnly(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY);
    if (result == DDERR_NODIRECTDRAWHW)
        result = primaryOnly(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_ALPHA);
    if (FAILED(result))
        throwSurfaceFailure(result);
    // Only the full-screen primary is cleared; in a window the primary is the whole display.
    wrapInto(primary.get(), front.get(), "PrimaryBuffer", fullScreen);

    compat::ComRef<IDirectDrawSurface4> back;
    auto separate = [&](DWORD memory) {
        DDSURFACEDESC2 b{};
        b.dwSize = 124;
        b.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        b.dwWidth = static_cast<DWORD>(width);
        b.dwHeight = static_cast<DWORD>(height);
        b.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
        return directDraw->CreateSurface(&b, back.put(), nullptr);
    };
    // With a flip chain the back buffer is the attached one; when that runs out of video memory,
    // it becomes a separate system-memory surface and presenting turns to blits.
    if (fullScreen && useBlitPresent == 0) {
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        result = front->GetAttachedSurface(&caps, back.put());
        if (result == DDERR_OUTOFVIDEOMEMORY) {
            useBlitPresent = 1;
            result = separate(DDSCAPS_SYSTEMMEMORY);
        }
    } else if (fullScreen) {
        result = separate(DDSCAPS_SYSTEMMEMORY);
    } else {
        // In a window the back buffer is tried in video memory unless blits were already chosen,
        // then falls back to system memory.
        result = separate(useBlitPresent != 0 ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
        if (result == DDERR_OUTOFVIDEOMEMORY) {
            useBlitPresent = 1;
            result = separate(DDSCAPS_SYSTEMMEMORY);
        }
    }
    // The wrappers hold their own counts.
    front.reset();
    if (FAILED(result))
        throwSurfaceFailure(result);
    wrapInto(backBuffer.get(), back.get(), "BackBuffer", true);
    return DD_OK;
}

HRESULT Screen::initFullScreen(int backBufferCount)
{
    return createSurfaces(true, backBufferCount);
}

HRESULT Screen::initWindowed()
{
    return createSurfaces(false, 0);
}

HRESULT Screen::restoreSurfaces()
{
    HRESULT result = primary->restoreSurfaces();
    if (SUCCEEDED(result)) {
        result = backBuffer->restoreSurfaces();
        // An attached flip-chain back buffer is restored along with the primary, so
        // DDERR_IMPLICITLYCREATED counts as success.
        if (result == DDERR_IMPLICITLYCREATED)
            result = 0;
    }
    return result;
}

HRESULT Screen::releaseDirectDraw()
{
    if (!directDraw)
        return 0;
    // The window gets its normal cooperative level back, and both surfaces are dropped before the
    // DirectDraw object goes.
    directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
    primary->setSurface(nullptr);
    backBuffer->setSurface(nullptr);
    directDraw.reset();
    return 0;
}

void Screen::showFlashWindow(HWND, int kind)
{
    // Any movie window already open is hidden first, so at most one exists; only kinds 1 and 2
    // open a new one.
    HideIEWindow();
    if (kind != 1 && kind != 2)
        return;
    const AdMovieState& movie = movieState();
    std::string path = movie.paths[kind];
    // The override path replaces the kind's path only when its index is set and the file can be
    // opened for reading.
    if (movie.overrideIndex >= 0) {
        if (FILE* file = std::fopen(compat::hostPath(movie.overridePath).c_str(), "r")) {
            std::fclose(file);
            path = movie.overridePath;
        }
    }
    ShowIEWindow(instance, window, movie.x, movie.y, movieWidth, movieHeight, path.c_str(), MovieMessage::Finished,
                 MovieMessage::Clicked);
    // In full screen, a clipper bound to the window is kept for present, and the display flips to
    // the GDI surface so the movie window can be seen.
    if (windowed == 0 && directDraw) {
        compat::ComRef<IDirectDrawClipper> clipper;
        if (SUCCEEDED(directDraw->CreateClipper(0, clipper.put(), nullptr))) {
            clipper->SetHWnd(0, window);
            flashClipper = std::move(clipper);
        }
        directDraw->FlipToGDISurface();
    }
}

void Screen::hideFlashWindow()
{
    // The clipper is released here, so present no longer attaches it.
    flashClipper.reset();
    HideIEWindow();
}
