// The program's main window and the DirectDraw display behind it: a primary surface and a back
// buffer into which every frame is drawn, in a 640 by 480 window or an exclusive 640 by 480 full-screen
// mode of 16 bits. It presents the back buffer once a frame, rebuilds window and display after the
// display was lost or the player switched between window and full screen, writes text with GDI, and
// shows and hides the movie window over the game where the program's movie record (AdMovieState.h)
// places it.
#pragma once

#include "compat/ddraw/ddraw.h"
#include "compat/win32/com_ref.h"
#include "compat/win32/window/window.h"
#include "platform/app/AdMovieState.h"
#include "runtime/Ref.h"

#include <cstdint>
#include <string>

class PixelFormat;
class SurfaceHolder;

class Screen {
public:
    explicit Screen(int useBlitPresent);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    virtual HRESULT create(HINSTANCE instance, WNDPROC windowProcedure, const std::string& title, int width, int height,
                           int windowed);
    virtual HRESULT toggleMode();
    virtual HRESULT reopen();
    virtual IDirectDraw4* getDirectDraw() { return directDraw.get(); }
    virtual SurfaceHolder* getPrimary() { return primary.get(); }
    virtual SurfaceHolder* getBackBuffer() { return backBuffer.get(); }
    virtual HWND getWindow() { return window; }
    virtual HINSTANCE getInstance() { return instance; }
    virtual HRESULT present();
    virtual HRESULT checkDisplay();
    virtual int isDestroyingWindow() { return destroyingWindow; }
    virtual void updateWindowRects();
    // Colours as 0xRRGGBB.
    virtual void drawText(int x, int y, const char* text, std::uint32_t textColour, std::uint32_t backColour,
                          int transparent);
    virtual int isWindowed() { return windowed; }
    virtual int isModeSwitchAllowed() { return modeSwitchAllowed; }
    virtual void setWindowStyle(int maximizeBox);
    virtual int getWidth() { return width; }
    virtual int getHeight() { return height; }
    virtual HRESULT destroyWindow();
    virtual HRESULT open();
    virtual HWND createFullScreenWindow();
    virtual HWND createWindowedWindow();
    virtual HRESULT createDirectDraw();
    virtual HRESULT setExclusiveMode();
    virtual HRESULT setNormalMode();
    virtual HRESULT initFullScreen(int backBufferCount);
    virtual HRESULT initWindowed();
    virtual HRESULT restoreSurfaces();
    virtual HRESULT releaseDirectDraw();

    void showFlashWindow(HWND window, int kind);
    void hideFlashWindow();

    int usesBlitPresent() const { return useBlitPresent; }
    int getDisplayDepth() const { return displayDepth; }
    const RECT& getClientRect() const { return clientRect; }
    const RECT& getTargetRect() const { return targetRect; }

private:
    void registerWindowClass();
    // Makes the primary (with its fallbacks) and the back buffer; throws on failure.
    HRESULT createSurfaces(bool fullScreen, int backBufferCount);

    compat::ComRef<IDirectDraw4> directDraw;
    Ref<SurfaceHolder> primary;
    Ref<SurfaceHolder> backBuffer;
    RECT savedWindowRect{};
    RECT clientRect{};
    RECT targetRect{};
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    WNDPROC windowProcedure = nullptr;
    int windowed = 1;
    int modeSwitchAllowed = 1;
    int destroyingWindow = 0;
    int width = 640;
    int height = 480;
    std::string title;
    int displayDepth = 0;
    int useBlitPresent;
    compat::ComRef<IDirectDrawClipper> flashClipper;
};

// DirectDrawCreate with the default device, asked for IDirectDraw4; the first object is released. The
// device comes out with one count, for the caller (an owner's put()).
HRESULT probeDirectDraw(IDirectDraw4** directDraw);
// The display's channel layout, read by the software blitters.
void setDisplayPixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                           std::uint32_t alphaMask);
struct DisplayChannel {
    std::uint32_t mask;
    int position;
    int loss;
};
// 0 red, 1 green, 2 blue, 3 alpha.
const DisplayChannel& displayChannel(int channel);
// "R5G6B5", "R8G8B8", ...: the channels from the highest bit position down, each with its width.
void describePixelFormat(std::string& text, const PixelFormat& format);

// The main window, published for the window procedure and the program entry; null when none.
HWND getGameWindow();

// What the movie window posts to the game's window: the movie was clicked, or has finished. The
// screen names them when it shows a movie; the entry's message loop takes them.
namespace MovieMessage {
enum : std::uint32_t { Clicked = 11044, Finished = 11045 };
} // namespace MovieMessage
