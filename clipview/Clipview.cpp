// The movie host library: one movie window per process, a child of the caller's window, that watches
// its movie for the end and reports clicks inside it. The movie control is hosted only when one is
// registered; without one the window stays empty and no finished message ever comes.
#include "clipview/Clipview.h"

#include "clipview/FlashSite.h"

#include "compat/win32/com_ref.h"
#include "compat/win32/path.h"
#include "compat/win32/window/controls.h"
#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace {

// Timer id passed to SetTimer and KillTimer alike, so the end check that loadMovie starts is the
// one notifyFinished and stopMovie stop.
constexpr UINT_PTR kEndCheckTimer = 10;
// Period of the end-check timer in milliseconds; paints, background erases and display changes
// also run the check between ticks.
constexpr UINT kEndCheckPeriodMs = 10;

// Appends one line to Clipview.log in the current directory, opening and closing the file each
// time so each line is written out before the next call; a null text or a file that cannot be
// opened is passed over silently.
void log(const char* text)
{
    if (!text)
        return;
    // Binary append so the line end is exactly CR LF on every platform.
    std::FILE* file = std::fopen("Clipview.log", "ab");
    if (!file)
        return;
    std::fprintf(file, "%s\r\n", text);
    std::fclose(file);
}

// Checked before any window work, so ShowIEWindow can return CLIPVIEW_CANNOT_OPEN at once: the
// path, after compat::hostPath, must name a regular file that can also be opened for reading.
bool canOpen(const char* path)
{
    std::string host = compat::hostPath(path);
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; any error reads as
    // not a regular file.
    if (!std::filesystem::is_regular_file(host, error))
        return false;
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// Declared ahead because registerClass installs it, while its definition below needs the complete
// FlashWindow.
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A path as the control takes it: each byte widened.
BSTR widen(const char* text)
{
    std::wstring wide(text, text + std::strlen(text));
    // The caller owns the returned string and must free it with SysFreeString, as putText does.
    return SysAllocString(wide.c_str());
}

// Sets one string property of the control through a member-function pointer, so put_Movie,
// put_WMode and put_Quality2 share the conversion; the string lives only for the call, and the
// control's HRESULT is returned unchanged.
HRESULT putText(IShockwaveFlash* control, HRESULT (IShockwaveFlash::*put)(BSTR), const char* text)
{
    BSTR value = widen(text);
    const HRESULT result = (control->*put)(value);
    SysFreeString(value);
    return result;
}

// The movie control, made from the first name that gives one: a class id in its registry form
// ("{...}") or a ProgID.
compat::ComRef<IShockwaveFlash> createControl()
{
    compat::ComRef<IShockwaveFlash> control;
    // Leaves control empty whenever any step fails, so the loop below can test it to know whether
    // to try the next name.
    auto tryProgId = [&control](const wchar_t* progId) {
        CLSID classId;
        // A leading brace selects CLSIDFromString, anything else CLSIDFromProgID; only exactly
        // S_OK counts as found.
        const HRESULT found = progId[0] == L'{' ? CLSIDFromString(progId, &classId) : CLSIDFromProgID(progId, &classId);
        if (found != S_OK)
            return;
        compat::ComRef<IUnknown> object;
        // In-process and local servers are both accepted; success also needs a non-null object.
        if (CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                             object.putVoid()) != S_OK ||
            !object)
            return;
        // A failed query may leave nothing usable behind, so control is reset to keep the rule
        // that empty means failed.
        if (object->QueryInterface(IID_IShockwaveFlash, control.putVoid()) != S_OK)
            control.reset();
    };
    // The name without a version is tried first; only when it gives nothing are versioned names
    // tried, from 10 down to 1, stopping at the first that yields a control.
    tryProgId(L"ShockwaveFlash.ShockwaveFlash");
    for (int version = 10; !control && version >= 1; --version) {
        wchar_t progId[256];
        std::swprintf(progId, 256, L"ShockwaveFlash.ShockwaveFlash.%d", version);
        tryProgId(progId);
    }
    return control;
}

// The window procedure reaches this object through the pointer kept in the window's user data;
// onDestroy clears that pointer, so no message reaches the object after its window is gone.
class FlashWindow final : public FlashEventOwner {
public:
    // The sink is adopted at creation with a pointer back to this object, so its events reach the
    // owner; the path is copied into a fixed buffer, so no pointer to the caller's string is kept.
    FlashWindow(HWND parent, const char* moviePath, int x, int y, int width, int height)
        : parent_(parent), sink_(compat::ComRef<FlashEventSink>::adopt(new FlashEventSink(this))), x_(x), y_(y),
          width_(width), height_(height)
    {
        setPath(moviePath);
    }
    // The control and the sink are let go with their owners, if the window's end has not already.
    virtual ~FlashWindow() = default;

    // Commands sent from the movie are ignored.
    void onFSCommand(const char*, const char*) override {}

    // Stores the instance that createWindow uses, so this must run first; the class name here must
    // match the one createWindow passes.
    void registerClass(HINSTANCE instance)
    {
        instance_ = instance;
        WNDCLASSEXA wc{};
        wc.cbSize = 48;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(5));
        wc.lpszClassName = "FlashClass";
        RegisterClassExA(&wc);
    }

    // Returns 1 on success and 0 when no window is made; this object goes in as the creation
    // parameter, which windowProc stores at WM_NCCREATE before WM_CREATE runs onCreate.
    int createWindow(int showCommand)
    {
        window_ = CreateWindowExA(0, "FlashClass", "FlashClass", WS_CHILD | WS_CLIPSIBLINGS, x_, y_, width_, height_,
                                  parent_, nullptr, instance_, this);
        if (!window_)
            return 0;
        ShowWindow(window_, showCommand);
        UpdateWindow(window_);
        clicked_ = false;
        return 1;
    }

    // A second show moves the window; the new caller, path and size take the place of the old ones so
    // that the notifications and the click test follow the movie now shown.
    void moveTo(HWND parent, const char* moviePath, int x, int y, int width, int height)
    {
        parent_ = parent;
        setPath(moviePath);
        x_ = x;
        y_ = y;
        width_ = width;
        height_ = height;
        // The repaint flag redraws the window at its new place and size.
        MoveWindow(window_, x, y, width, height, TRUE);
    }

    // Must follow createWindow, since the timer is set on window_; the messages are kept for
    // notifyFinished and notifyClicked, and finished_ is cleared so the new movie gets a finished
    // message of its own.
    void loadMovie(const char* path, UINT finishedMessage, UINT clickedMessage)
    {
        // Without a control there is nothing to play or watch.
        if (!control_)
            return;
        clickedMessage_ = clickedMessage;
        finishedMessage_ = finishedMessage;
        finished_ = false;
        // A movie the control refuses is as good as no control: nothing to watch.
        if (FAILED(putText(control_.get(), &IShockwaveFlash::put_Movie, path)) || FAILED(control_->Play()))
            return;
        // Started only after Play succeeds, so a refused movie leaves no check running and never
        // posts a finished message.
        SetTimer(window_, kEndCheckTimer, kEndCheckPeriodMs, onEndCheckTimer);
    }

    // Each part is skipped when absent, so this may run before the control or window exists.
    void stopMovie()
    {
        if (control_)
            control_->Stop();
        if (window_)
            KillTimer(window_, kEndCheckTimer);
    }

    // Runs from the timer, WM_PAINT, WM_ERASEBKGND and WM_DISPLAYCHANGE, and does nothing once
    // finished_ is set.
    void checkMovieEnd()
    {
        if (!control_ || finished_)
            return;
        // A control that cannot answer is taken as one with nothing playing.
        VARIANT_BOOL playing = VARIANT_FALSE;
        if (FAILED(control_->IsPlaying(&playing)) || playing == VARIANT_FALSE)
            return;
        long frame = 0;
        long frames = 0;
        if (FAILED(control_->CurrentFrame(&frame)) || FAILED(control_->get_TotalFrames(&frames)))
            return;
        // The last frame is taken as frames - 1: with 120 frames in all, the message goes out once
        // the current frame reaches 119.
        if (frame >= frames - 1)
            notifyFinished();
    }

    // Posted once for each loaded movie.
    void notifyFinished()
    {
        // Set first, so a later paint or tick does not post again; the message is posted rather
        // than sent, so the caller handles it after this returns.
        finished_ = true;
        PostMessageA(parent_, finishedMessage_, 0, 0);
        KillTimer(window_, kEndCheckTimer);
    }

    // Runs inside CreateWindowExA, before window_ is set, hence the host handle; any failure
    // leaves a window with no control, which loadMovie and checkMovieEnd then pass over.
    void onCreate(HWND host)
    {
        site_ = compat::ComRef<CContainer>::adopt(new (std::nothrow) CContainer());
        log("new CContainer");
        if (!site_)
            return;
        log("CContainer success");
        site_->setHostWindow(host);
        control_ = createControl();
        if (!control_)
            return;
        // The site holds a count of its own on the control.
        site_->attachControl(control_.get());
        connectEvents();
        // Set after the events are connected and before the site is activated; the movie set here
        // from path_ is set again by loadMovie.
        control_->put_EmbedMovie(VARIANT_TRUE);
        putText(control_.get(), &IShockwaveFlash::put_Movie, path_);
        putText(control_.get(), &IShockwaveFlash::put_WMode, "Opaque");
        putText(control_.get(), &IShockwaveFlash::put_Quality2, "High");
        site_->activate(true);
    }

    // Order matters: the user-data pointer is cleared first so no later message reaches this
    // object, events are unadvised while the site still holds the control that findConnectionPoint
    // asks it for, and only then are control, sink and site released.
    void onDestroy(HWND window)
    {
        ShowWindow(window, SW_HIDE);
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
        disconnectEvents();
        control_.reset();
        sink_.reset();
        if (site_) {
            site_->detachControl();
            site_.reset();
        }
    }

    void notifyClicked() { PostMessageA(parent_, clickedMessage_, 0, 0); }

    // Strictly inside: a point at 0 on either axis, or at the width or height, counts as outside.
    bool isInside(int x, int y) const { return x > 0 && x < width_ && y > 0 && y < height_; }

    HWND window() const { return window_; }

    // Input is forwarded to the control through the site, and handled input returns 1 instead of
    // reaching DefWindowProcA.
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_CREATE: onCreate(window); break;
        case WM_DESTROY: onDestroy(window); break;
        case WM_SIZE:
            // The low and high 16 bits of lParam carry the new client width and height.
            if (site_)
                site_->setRect(0, 0, static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
            // A finished movie is left alone so a resize does not restart it; only size types 1
            // and 0 act, stopping and playing the control.
            if (control_ && !finished_) {
                if (wParam == 1)
                    control_->Stop();
                else if (wParam == 0)
                    control_->Play();
            }
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            checkMovieEnd();
            if (site_)
                site_->draw(dc);
            EndPaint(window, &paint);
            break;
        }
        case WM_ERASEBKGND:
        // Both draw through a borrowed DC and return 0 without calling DefWindowProcA, so the
        // class brush does not paint over the movie.
        case WM_DISPLAYCHANGE: {
            HDC dc = GetDC(window);
            checkMovieEnd();
            if (site_)
                site_->draw(dc);
            ReleaseDC(window, dc);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Once a click has been reported, mouse moves are no longer passed to the movie.
            if (!clicked_ && site_)
                site_->forwardMessage(message, wParam, lParam);
            return 1;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_LBUTTONDOWN:
            if (site_)
                site_->forwardMessage(message, wParam, lParam);
            return 1;
        case WM_LBUTTONUP: {
            if (site_)
                site_->forwardMessage(message, wParam, lParam);
            // Coordinates are read as unsigned 16 bits, so a release left of the window, say at
            // -5, reads as 65531 and falls outside.
            const int x = static_cast<int>(lParam & 0xFFFF);
            const int y = static_cast<int>((lParam >> 16) & 0xFFFF);
            if (isInside(x, y)) {
                notifyClicked();
                clicked_ = true;
            }
            return 1;
        }
        default: break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

private:
    // A timer callback gets only the window handle, so the object is found through user data; once
    // onDestroy has cleared it, a late tick does nothing.
    static void onEndCheckTimer(HWND window, UINT, UINT_PTR, DWORD)
    {
        if (auto* self = reinterpret_cast<FlashWindow*>(GetWindowLongPtrA(window, GWL_USERDATA)))
            self->checkMovieEnd();
    }

    // Empty when there is no site, no control or no event connection point; callers test it before
    // use.
    compat::ComRef<IConnectionPoint> findConnectionPoint()
    {
        compat::ComRef<IConnectionPoint> point;
        const compat::ComRef<IUnknown> control = site_ ? site_->getControl() : nullptr;
        if (!control)
            return point;
        compat::ComRef<IConnectionPointContainer> container;
        if (control->QueryInterface(IID_IConnectionPointContainer, container.putVoid()) == S_OK)
            container->FindConnectionPoint(DIID_ShockwaveFlashEvents, point.put());
        return point;
    }

    void connectEvents()
    {
        if (!sink_)
            return;
        // The cookie that Advise fills is what disconnectEvents hands to Unadvise.
        if (const compat::ComRef<IConnectionPoint> point = findConnectionPoint())
            point->Advise(sink_.get(), &cookie_);
    }

    void disconnectEvents()
    {
        if (const compat::ComRef<IConnectionPoint> point = findConnectionPoint())
            point->Unadvise(cookie_);
    }

    // Zeroing first and copying at most 259 bytes keeps path_ NUL-terminated; a longer path is cut
    // to 259 bytes.
    void setPath(const char* moviePath)
    {
        std::memset(path_, 0, sizeof path_);
        std::strncpy(path_, moviePath, sizeof path_ - 1);
    }

    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    HWND parent_;
    compat::ComRef<CContainer> site_;
    DWORD cookie_ = 0;
    compat::ComRef<FlashEventSink> sink_;
    compat::ComRef<IShockwaveFlash> control_;
    char path_[260];
    int x_, y_, width_, height_;
    bool finished_ = false;
    UINT finishedMessage_ = 0;
    UINT clickedMessage_ = 0;
    bool clicked_ = false;
};

// The one movie window: made by the first show, moved by the next ones, ended by a hide.
std::unique_ptr<FlashWindow> current;
// COM joined and the window class registered, once for the process by the first show.
bool setUp = false;

// The creation parameter reaches the procedure only in WM_NCCREATE's CREATESTRUCTA, so it is
// stored there; before that, and after onDestroy clears it, messages go straight to
// DefWindowProcA.
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (auto* self = reinterpret_cast<FlashWindow*>(GetWindowLongPtrA(window, GWL_USERDATA)))
        return self->handle(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

extern "C" int ShowIEWindow(HINSTANCE instance, HWND parent, int x, int y, int width, int height, const char* moviePath,
                            UINT finishedMessage, UINT clickedMessage)
{
    // Arguments are checked in this order and the first failure's code is returned before any
    // logging, COM or window work.
    if (!instance)
        return CLIPVIEW_NO_INSTANCE;
    if (width <= 0 || height <= 0)
        return CLIPVIEW_BAD_SIZE;
    if (!moviePath || !*moviePath)
        return CLIPVIEW_NO_PATH;
    if (!canOpen(moviePath))
        return CLIPVIEW_CANNOT_OPEN;
    log("showIEWindow begin");
    log(moviePath);
    // A later show reuses the window: it is moved, given the new movie, shown and raised, with no
    // new window or control.
    if (current) {
        log("hideIEWindow begin");
        log("Move FlashWindow");
        current->moveTo(parent, moviePath, x, y, width, height);
        current->loadMovie(moviePath, finishedMessage, clickedMessage);
        ShowWindow(current->window(), SW_SHOW);
        SetWindowPos(current->window(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        UpdateWindow(current->window());
        log("hideIEWindow end");
        log("showIEWindow end");
        return CLIPVIEW_OK;
    }
    // With nothrow new, an allocation failure becomes CLIPVIEW_NO_MEMORY and no exception crosses
    // the C interface.
    current.reset(new (std::nothrow) FlashWindow(parent, moviePath, x, y, width, height));
    log("Create FlashWindow");
    if (!current)
        return CLIPVIEW_NO_MEMORY;
    // COM is joined and the class registered once per process, even across HideIEWindow, since
    // setUp is never cleared.
    if (!setUp) {
        CoInitialize(nullptr);
        current->registerClass(instance);
        log("Register");
        setUp = true;
    }
    // Creation runs onCreate, which hosts the control and gives it path_; loadMovie then sets the
    // movie again, plays it and starts the end check.
    current->createWindow(SW_SHOW);
    current->loadMovie(moviePath, finishedMessage, clickedMessage);
    log("Play");
    SetWindowPos(current->window(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    log("SetPos");
    UpdateWindow(current->window());
    log("Update");
    log("showIEWindow end");
    return CLIPVIEW_OK;
}

// Stops the movie and its timer, destroys the window, whose WM_DESTROY releases the COM objects,
// and only then frees the object; with no window it does nothing, and it returns 0 either way.
extern "C" int HideIEWindow()
{
    if (!current)
        return 0;
    current->stopMovie();
    ShowWindow(current->window(), SW_HIDE);
    DestroyWindow(current->window());
    current.reset();
    return 0;
}
