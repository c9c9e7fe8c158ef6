// The SDL host's one class, seen by the files that do its jobs, one job a file: the window and its
// cursor (SdlWindow.cpp), presenting the frame (SdlPresent.cpp), the events and the key table
// (SdlEvents.cpp, SdlKeyboard.cpp), the message boxes and the settling after them (SdlMessageBox.cpp),
// and the start that picks this host (SdlHost.cpp). Internal to the host layer: everything else sees
// the face in SdlHost.h.
#pragma once

#include "compat/host/dialog/BoxPlacement.h"
#include "compat/host/window/SdlHost.h"
#include "compat/memory/LargeBlocks.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

struct _XDisplay;

namespace compat::host {

namespace sdl {

// Owners of what SDL makes, each given back through its own SDL call.
struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct CursorDeleter {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using WindowOwner = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererOwner = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TextureOwner = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfaceOwner = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using CursorOwner = std::unique_ptr<SDL_Cursor, CursorDeleter>;

// Another program may destroy the game's window (a desktop's "destroy", xdotool windowclose). SDL does
// not say so, and every later call about the window fails, or waits for ever for an answer about it
// (SDL_DestroyWindow waits for the window to be unmapped). The window system's own word is watched
// for instead, as SDL's events pass: the X window watched, and whether it has been destroyed.
extern std::atomic<unsigned long> watchedWindow;
extern std::atomic<bool> destroyedOutside;
// The event filter that notes the watched window's destruction; it lets no window system event through.
int SDLCALL noteWindowDestroyed(void*, SDL_Event* event);

// The Windows virtual-key code of an SDL key; 0 for keys the game has no code for.
int virtualKeyOf(SDL_Keycode key);

} // namespace sdl

class SdlWindowHost final : public SdlHost {
public:
    // `onX`: the driver SDL started is its X one, on which a client reaches other programs' windows too.
    // `display`: the display that driver connected to.
    SdlWindowHost(bool onX, std::string display) : onX(onX), display(std::move(display)) {}
    ~SdlWindowHost() override;

    const char* name() const override { return "sdl"; }
    Capabilities capabilities() const override;
    void desktopSize(int& width, int& height) const override;

    // The window (SdlWindow.cpp).
    bool openWindow(const std::string& title, int x, int y, int width, int height, bool fullScreen) override;
    void closeWindow() override;
    void setTitle(const std::string& title) override;
    void placeWindow(int x, int y, int width, int height) override;
    void showWindow(Show how) override;
    void setFullScreen(bool on) override;
    void raiseWindow() override;
    void setCursor(int systemCursor) override;
    bool bringBackRunningCopy(const std::string& title) override;
    bool windowShows(const std::string& title) override;
    std::string displayName() const override { return display; }
    std::uint32_t windowId() const override;
    void resize(int width, int height) override;

    // Boxes (SdlMessageBox.cpp).
    int showMessageBox(const MessageBox& box) override;

    // Presenting (SdlPresent.cpp).
    void present(const Frame& frame) override;
    void toWindow(int x, int y, int& wx, int& wy) const override;
    bool readBack(int& width, int& height, std::vector<std::uint32_t>& pixels) override;

    // Events (SdlEvents.cpp).
    void pumpEvents(std::vector<Message>& out) override;
    void waitEvents(int milliseconds) override;
    void synchronize() override;

private:
    enum class Gpu { Unknown, Present, Absent };

    // The window.
    void watchWindowSystem();
    void abandonWindow();
    // Whether other programs' windows can be reached now: on X, while the display is there.
    bool reachesOtherWindows() const;

    // Boxes.
    int askDesktop(const MessageBox& box);
    void settleAfterBox();
    static int SDLCALL keepUnlessFocusChange(void* windowNumber, SDL_Event* event);
    void boxSurroundings(Rect& screen, Rect& game) const;
    unsigned long ownerWindowId() const;

    // Presenting.
    SDL_Surface* ensureShadow(const Frame& frame, Uint32 format, bool& fresh);
    void paintWindow(SDL_Surface* target, SDL_Rect part);
    void repaint();
    bool ensureTexture(const Frame& frame);
    SDL_Rect destination() const;
    SDL_Rect destinationIn(int w, int h) const;
    void draw();
    static bool drawsOnGraphicsCard(SDL_Renderer* renderer);
    static Gpu firstGuessOfGpu();

    // Events.
    void toLogical(int wx, int wy, int& x, int& y) const;
    std::uintptr_t mouseFlags() const;
    void translate(const SDL_Event& event, std::vector<Message>& out);

    const bool onX;            // what the start found; SDL is not asked again
    const std::string display; // likewise
    // Declared in the order they depend on each other, so each goes before what it stands on.
    sdl::WindowOwner window;
    sdl::RendererOwner renderer;
    sdl::TextureOwner texture;
    int textureWidth = 0, textureHeight = 0, textureBits = 0;
    Gpu gpu = firstGuessOfGpu();
    memory::LargeBlock shadowPixels; // the shadow's pixels, freed after it
    sdl::SurfaceOwner shadow;
    int shadowBits = 0;
    // The window surface last painted whole, and its size: a different one holds nothing of ours yet.
    const SDL_Surface* painted = nullptr;
    int paintedWidth = 0, paintedHeight = 0;
    int logicalWidth = 0, logicalHeight = 0;
    Uint32 heldButtons = 0;
    std::thread::id windowThread;  // the one that opened the window, and alone may call SDL on it
    _XDisplay* xDisplay = nullptr; // SDL's X connection, once a window is open on X
    bool abandoned = false;        // a window was let go of without SDL's destruction
    bool closeOwed = false;        // a window destroyed from outside was let go of; the game has not heard
    std::map<SDL_SystemCursor, sdl::CursorOwner> cursors;
};

} // namespace compat::host
