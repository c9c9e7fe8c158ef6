// Drives the movie window with a stand-in movie control registered under one of the control's
// ProgIDs: it reads the frame rate and frame count from the movie file's header, steps a frame on
// each tick of the timer service its site offers, and fires its script command event midway.
#include "clipview/Clipview.h"

#include "compat/ddraw/ddraw.h"
#include "compat/ddraw/testing.h"
#include "compat/host/testing.h"
#include "compat/ole/control.h"
#include "compat/ole/live_objects.h"
#include "compat/win32/com_ref.h"
#include "compat/win32/system/machine/timer.h"
#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"
#include "support/DirectDrawDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The class id is registered in SetUp; the version-9 ProgID maps to it, so the host's lookup
// creates a MovieControl.
constexpr CLSID kMovieClass = {0x51A7E001, 0x7E57, 0x4C0D, {1, 2, 3, 4, 5, 6, 7, 8}};
// These are the message ids ShowIEWindow is given to post to the game window when the movie ends
// and when it is clicked; run() collects them.
constexpr UINT kFinished = 11045;
constexpr UINT kClicked = 11044;

class MovieControl;
// While false, makeMovieControl answers E_FAIL, so the host gets no control.
bool liveControl = false;
int madeControls = 0;
// Points at the newest control. Release clears it when the count reaches zero, so a test may use
// it only while the host still holds the control.
MovieControl* lastControl = nullptr;
bool lastControlGone = false;
// The destructor copies the control's call log here, so a test can read the teardown calls after
// the object is gone.
std::vector<std::string> finalCalls;
// Each new control copies this into its own `failing` when it is constructed. Changing it affects
// only controls made afterwards.
std::string failingCall; // the call the next control made answers with E_FAIL

// A single object serves every interface and shares one reference count. The calls that go through
// note are recorded in `calls`, in order, and answer E_FAIL when their text starts with `failing`.
class MovieControl final : public IShockwaveFlash,
                           public IOleObject,
                           public IPersistStreamInit,
                           public IOleInPlaceObjectWindowless,
                           public IViewObject,
                           public IConnectionPointContainer,
                           public IConnectionPoint,
                           public ITimerSink {
public:
    std::vector<std::string> calls;
    // The window messages the host forwarded through OnWindowMessage, in the order they arrived.
    std::vector<UINT> messages;
    compat::ComRef<IOleClientSite> site;
    compat::ComRef<IDispatch> events;
    compat::ComRef<ITimer> timer;
    long frame = 0;
    long frames = 0;
    int rate = 0;
    bool playing = false;
    bool loaded = false;
    int draws = 0;
    LPARAM lastPoint = 0;
    RECT area{};
    std::string failing = failingCall;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IUnknown and IDispatch both answer with the IShockwaveFlash base, so every query for the
        // object's identity returns the same pointer. IConnectionPoint and ITimerSink are not
        // answered here: the host reaches them only through FindConnectionPoint and the sink
        // passed in startTimer.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IShockwaveFlash)
            *object = static_cast<IShockwaveFlash*>(this);
        else if (riid == IID_IOleObject)
            *object = static_cast<IOleObject*>(this);
        else if (riid == IID_IPersistStreamInit)
            *object = static_cast<IPersistStreamInit*>(this);
        else if (riid == IID_IOleInPlaceObject || riid == IID_IOleInPlaceObjectWindowless)
            *object = static_cast<IOleInPlaceObjectWindowless*>(this);
        else if (riid == IID_IViewObject)
            *object = static_cast<IViewObject*>(this);
        else if (riid == IID_IConnectionPointContainer)
            *object = static_cast<IConnectionPointContainer*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    // When the count reaches zero, the flag is set and the pointer is cleared before delete, so a
    // test can see that the host dropped its last reference.
    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0) {
            lastControlGone = true;
            lastControl = nullptr;
            delete this;
        }
        return left;
    }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override { return E_NOTIMPL; }

    HRESULT put_EmbedMovie(VARIANT_BOOL embed) override { return note(embed ? "EmbedMovie" : "EmbedMovie off"); }
    HRESULT put_Movie(BSTR path) override
    {
        // Header: signature, version, length, a frame rectangle of 5 + 4 n bits, then the frame rate
        // (8.8 fixed point) and the frame count, little-endian.
        std::string narrow(path, path + std::wcslen(path));
        std::ifstream in(narrow, std::ios::binary);
        unsigned char header[32] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // With writeMovie's header, byte 8 is 0, so the rectangle takes 5 bits, which fit in one
        // byte, and `at` is 9. The rate is then read from byte 10 (100), the integer part of the
        // 8.8 value, and the frame count from bytes 11 and 12.
        const int bits = 5 + 4 * (header[8] >> 3);
        const int at = 8 + (bits + 7) / 8;
        rate = header[at + 1];
        frames = header[at + 2] | header[at + 3] << 8;
        frame = 0;
        const HRESULT result = note("Movie " + narrow);
        // If "Movie" is made to fail, loaded stays false and Play never starts playback.
        loaded = SUCCEEDED(result);
        return result;
    }
    HRESULT put_WMode(BSTR mode) override { return note("WMode " + std::string(mode, mode + std::wcslen(mode))); }
    HRESULT put_Quality2(BSTR q) override { return note("Quality2 " + std::string(q, q + std::wcslen(q))); }
    HRESULT Play() override
    {
        const HRESULT result = note("Play");
        // Once playing, a later Play that is refused leaves it playing.
        playing = playing || (SUCCEEDED(result) && loaded); // refused, or without a movie, nothing plays
        return result;
    }
    HRESULT Stop() override
    {
        playing = false;
        return note("Stop");
    }
    HRESULT IsPlaying(VARIANT_BOOL* on) override
    {
        if (failing == "IsPlaying") {
            *on = VARIANT_TRUE; // what a failed call leaves is not to be trusted
            return E_FAIL;
        }
        *on = playing ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT CurrentFrame(long* out) override
    {
        if (failing == "CurrentFrame") {
            *out = 1000;
            return E_FAIL;
        }
        *out = frame;
        return S_OK;
    }
    HRESULT get_TotalFrames(long* out) override
    {
        *out = frames;
        return S_OK;
    }

    HRESULT SetClientSite(IOleClientSite* newSite) override
    {
        // A null site means the host is detaching. It is logged as a separate call, so the
        // teardown sequence can be checked.
        site = compat::ComRef<IOleClientSite>(newSite);
        if (!site)
            return note("SetClientSite null");
        return note("SetClientSite");
    }
    HRESULT DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override
    {
        // Each in-place activation (verb -5) creates a timer through the current site and replaces
        // the one held before. A second show therefore gets a fresh timer.
        if (verb == OLEIVERB_INPLACEACTIVATE)
            startTimer();
        return note("DoVerb " + std::to_string(verb));
    }
    HRESULT InitNew() override { return note("InitNew"); }
    HRESULT GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override { return note("InPlaceDeactivate"); }
    HRESULT UIDeactivate() override { return note("UIDeactivate"); }
    HRESULT SetObjectRects(const RECT* p, const RECT*) override
    {
        area = *p;
        return note("SetObjectRects " + std::to_string(p->right) + "x" + std::to_string(p->bottom));
    }
    HRESULT OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT*) override
    {
        messages.push_back(message);
        // The last lParam is kept so a test can see which point, in the movie's own coordinates,
        // the host passed on.
        lastPoint = lParam;
        return S_OK;
    }
    // Paints its area in the colour of the frame it shows.
    HRESULT Draw(DWORD, LONG, void*, void*, HDC, HDC dc, const RECT*, const RECT*, void*, std::uintptr_t) override
    {
        ++draws;
        const std::uint32_t colour = frameColour(frame);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 1;
        info.bmiHeader.biHeight = 1;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // Paints into the second device context argument, stretching a single 32-bit pixel over
        // the rectangle last given to SetObjectRects.
        StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, 1, 1, &colour,
                      &info, DIB_RGB_COLORS, SRCCOPY);
        return S_OK;
    }
    // Each frame gets its own colour: frame 0 is 0xC00000 and frame 5 is 0xC00050, so a screenshot
    // shows which frame is on screen.
    static std::uint32_t frameColour(long frame) { return 0xC00000u + static_cast<std::uint32_t>(frame) * 0x10u; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        // The control is its own connection point and offers only the movie's event interface.
        if (riid != DIID_ShockwaveFlashEvents)
            return E_NOINTERFACE;
        *point = this;
        AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override
    {
        // The sink's event dispatch interface is kept in `events` for fireCommand. The fixed
        // cookie 77 lets the teardown check see that the host passes the same cookie back to
        // Unadvise.
        sink->QueryInterface(DIID_ShockwaveFlashEvents, events.putVoid());
        *cookie = 77;
        return note("Advise");
    }
    HRESULT Unadvise(DWORD cookie) override
    {
        events.reset();
        return note("Unadvise " + std::to_string(cookie));
    }
    HRESULT OnTimer(VARIANT) override
    {
        // Steps one frame per tick while playing and holds at the last frame, frames − 1. With 6
        // frames, the frame runs 1 to 5, and at frame 3 (6 / 2) the script command fires once.
        if (!playing || frame >= frames - 1)
            return S_OK;
        ++frame;
        // When the site offers windowless in-place support, the whole area is invalidated so the
        // host redraws the new frame.
        if (const auto windowless = siteAs<IOleInPlaceSiteWindowless>(IID_IOleInPlaceSiteWindowless))
            windowless->InvalidateRect(nullptr, FALSE); // the new frame wants showing
        if (frame == frames / 2 && events)
            fireCommand(L"shout", L"loud");
        return S_OK;
    }

    HRESULT fireCommand(const wchar_t* command, const wchar_t* arguments)
    {
        // DISPPARAMS lists arguments last-first, so args[1] carries the command and args[0] its
        // arguments. Both strings are freed by VariantClear after Invoke returns, and the result
        // is logged as "FSCommand <code>".
        VARIANT args[2];
        args[0].vt = args[1].vt = VT_BSTR;
        args[0].bstrVal = SysAllocString(arguments);
        args[1].bstrVal = SysAllocString(command);
        DISPPARAMS params{args, nullptr, 2, 0};
        const HRESULT result = events->Invoke(DISPID_FSCOMMAND, IID_IUnknown, 0, 1, &params, nullptr, nullptr, nullptr);
        VariantClear(&args[0]);
        VariantClear(&args[1]);
        note("FSCommand " + std::to_string(result));
        return result;
    }

    // Queries the control's current site for another interface. The site must be set.
    template <class Interface> compat::ComRef<Interface> siteAs(REFIID riid)
    {
        compat::ComRef<Interface> out;
        site->QueryInterface(riid, out.putVoid());
        return out;
    }

    ~MovieControl()
    {
        // The log is copied before the members are destroyed, so it includes the teardown calls
        // that led here.
        finalCalls = calls;
        // Let go here, while the rest of the control is still whole.
        timer.reset();
        site.reset();
    }

private:
    HRESULT note(const std::string& call)
    {
        calls.push_back(call);
        // Prefix match against `failing`: "Movie" fails "Movie …/ad.swf", and "DoVerb" would fail
        // both verbs. An empty `failing` fails nothing. IsPlaying and CurrentFrame do not call
        // note, so they fail only through their own checks.
        return call.compare(0, failing.size(), failing) == 0 && !failing.empty() ? E_FAIL : S_OK;
    }

    void startTimer()
    {
        // Gets the timer service from the site's service provider and creates a timer. The
        // provider and the service are released at once, so only the timer stays held.
        auto services = siteAs<IServiceProvider>(IID_IServiceProvider);
        compat::ComRef<ITimerService> service;
        services->QueryService(IID_ITimerService, IID_ITimerService, service.putVoid());
        services.reset();
        service->CreateTimer(nullptr, timer.put());
        service.reset();
        VARIANT none{};
        VARIANT interval{};
        interval.vt = VT_UI4;
        // One tick per frame: at rate 100 the interval is 1000 / 100 = 10 ms.
        interval.ulVal = static_cast<ULONG>(1000 / rate);
        timer->Advise(none, none, interval, 0, this, nullptr);
    }

    // Starts at 1, so a new control owns its first reference; makeMovieControl hands that
    // reference to a ComRef.
    ULONG references = 1;
};

HRESULT makeMovieControl(REFIID riid, void** object)
{
    if (!liveControl)
        return E_FAIL;
    ++madeControls;
    // The control is born with one count, which it gives up once the caller holds its own.
    auto control = compat::ComRef<MovieControl>::adopt(new MovieControl());
    lastControl = control.get();
    lastControlGone = false;
    return control->QueryInterface(riid, object);
}

// The mouse messages the game window got.
std::vector<std::pair<UINT, LPARAM>> gameClicks;

LRESULT gameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Records button presses and releases that reach the game window, so a test can tell which
    // clicks the movie window passed through.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        gameClicks.emplace_back(message, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The movie: 100 frames a second, frameCount frames.
void writeMovie(const std::string& path, int frameCount)
{
    // Only the low byte of frameCount is stored and the high byte is 0, so a count above 255
    // wraps.
    const unsigned char header[] = {'F', 'W', 'S', 6, 13, 0, 0, 0, 0x00, 0, 100, static_cast<unsigned char>(frameCount),
                                    0};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
}

class MovieControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Live COM objects are counted before anything is registered or shown. TearDown compares
        // against this count.
        liveBefore = compat::testing::liveComObjects();
        compat::ole::registerClass(kMovieClass, makeMovieControl);
        // Only version 9 is there: the plain ProgID and version 10 are tried first, nothing after.
        compat::ole::registerProgId(L"ShockwaveFlash.ShockwaveFlash.9", kMovieClass);
        liveControl = true;
        madeControls = 0;
        previous = std::filesystem::current_path();
        // The movie path is relative to the temporary directory, and the log file the library
        // writes lands there too.
        std::filesystem::current_path(dir.path());
        // On the virtual clock, time moves only when run() advances it, so ticks and polls come
        // out the same on every run.
        compat::testing::useVirtualClock(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = gameProc;
        wc.lpszClassName = "MovieTestGame";
        RegisterClassA(&wc);
        game = CreateWindowExA(0, "MovieTestGame", "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(game, nullptr);
        // A movie of 6 frames at 100 frames a second.
        writeMovie(dir.file("ad.swf"), 6);
    }
    void TearDown() override
    {
        // Hides first, so the host releases its site, sink and timers before the live objects are
        // counted.
        HideIEWindow();
        // The site, the event sink, the timer service and its timers go with the window: one left over
        // is a count the library took and never gave back.
        EXPECT_EQ(compat::testing::liveComObjects(), liveBefore) << "the movie host's COM objects alive";
        DestroyWindow(game);
        liveControl = false;
        // Cleared so a failure set by one test never reaches the next test's controls.
        failingCall.clear();
        compat::testing::useVirtualClock(false);
        std::filesystem::current_path(previous);
    }

    // Runs the loop for the given time; returns the game's notifications.
    std::vector<UINT> run(DWORD milliseconds)
    {
        std::vector<UINT> posted;
        // Steps of 5 ms, inclusive of the end: run(30) drains the queue 7 times and advances 35
        // ms, and run(0) drains once and advances 5 ms. The game's own notifications are collected
        // rather than dispatched, and every other message is dispatched.
        for (DWORD step = 0; step <= milliseconds; step += 5) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (m.hwnd == game && (m.message == kFinished || m.message == kClicked))
                    posted.push_back(m.message);
                else
                    DispatchMessageA(&m);
            }
            compat::testing::advanceClock(5);
        }
        return posted;
    }

    HWND movieWindow()
    {
        // The window is found through the control's site, so lastControl must be live.
        const auto window = lastControl->siteAs<IOleWindow>(IID_IOleWindow);
        HWND movie = nullptr;
        EXPECT_EQ(window->GetWindow(&movie), S_OK);
        return movie;
    }

    testsupport::TempDir dir;
    HWND game = nullptr;
    std::filesystem::path previous;
    int liveBefore = 0;
};

TEST_F(MovieControlTest, PlaysInAChildOfTheGameWindowAndPostsTheEndOnce)
{
    ASSERT_EQ(ShowIEWindow(reinterpret_cast<HINSTANCE>(0x400000), game, 10, 20, 320, 240, dir.file("ad.swf").c_str(),
                           kFinished, kClicked),
              0);
    ASSERT_NE(lastControl, nullptr);
    EXPECT_EQ(madeControls, 1);
    // Showing the movie makes COM objects on the host side, such as the site and the event sink,
    // so the live count rises above the baseline.
    EXPECT_GT(compat::testing::liveComObjects(), liveBefore) << "the window's site and event sink are counted";
    MovieControl& control = *lastControl;
    HWND movie = movieWindow();
    EXPECT_EQ(GetParent(movie), game);
    EXPECT_EQ(control.frames, 6);
    EXPECT_EQ(control.rate, 100);
    // The set-up order the host must follow. Verb -5 is in-place activation and -1 is show; any
    // later calls are not compared.
    const std::vector<std::string> made = {
        "SetClientSite", "InitNew",       "Advise",    "EmbedMovie", "Movie " + dir.file("ad.swf"),
        "WMode Opaque",  "Quality2 High", "DoVerb -5", "DoVerb -1"};
    ASSERT_GE(control.calls.size(), made.size());
    EXPECT_EQ(std::vector<std::string>(control.calls.begin(), control.calls.begin() + made.size()), made);

    // Frames 1..5 at one a tick; the end is frame 5 of 6, seen by the 10 ms poll.
    EXPECT_TRUE(run(30).empty());
    EXPECT_EQ(run(100), std::vector<UINT>{kFinished}) << "posted to the game's queue once";
    EXPECT_EQ(control.frame, 5);
    // Forces a redraw of the movie window, to check that painting after the end does not post the
    // end again.
    SendMessageA(movieWindow(), WM_ERASEBKGND, 0, 0);
    EXPECT_TRUE(run(100).empty()) << "neither the poll nor a redraw posts it again";
    EXPECT_NE(std::find(control.calls.begin(), control.calls.end(), "FSCommand 0"), control.calls.end())
        << "the script command midway is taken and changes nothing";

    // A second show loads the movie again: the end is watched anew.
    ASSERT_EQ(ShowIEWindow(reinterpret_cast<HINSTANCE>(0x400000), game, 10, 20, 320, 240, dir.file("ad.swf").c_str(),
                           kFinished, kClicked),
              0);
    EXPECT_EQ(control.frame, 0);
    EXPECT_EQ(run(100), std::vector<UINT>{kFinished});

    EXPECT_EQ(HideIEWindow(), 0);
    EXPECT_TRUE(lastControlGone) << "the site releases the control's only reference";
    // Expected at the very end of the log: the host stops the movie, disconnects events with the
    // cookie it got, detaches the site, then deactivates.
    const std::vector<std::string> takenDown = {"Stop", "Unadvise 77", "SetClientSite null", "UIDeactivate",
                                                "InPlaceDeactivate"};
    ASSERT_GE(finalCalls.size(), takenDown.size());
    EXPECT_EQ(std::vector<std::string>(finalCalls.end() - takenDown.size(), finalCalls.end()), takenDown);
}

TEST_F(MovieControlTest, ClicksInsideAreReportedAndInputReachesTheControl)
{
    ASSERT_EQ(ShowIEWindow(reinterpret_cast<HINSTANCE>(0x400000), game, 0, 0, 320, 240, dir.file("ad.swf").c_str(),
                           kFinished, kClicked),
              0);
    MovieControl& control = *lastControl;
    HWND movie = movieWindow();
    // Called directly, this stops the frame from moving, so no finish arrives while clicks are
    // tested.
    control.Stop();
    SendMessageA(movie, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // (0, 5) lies on the movie's left edge, which does not count as inside for a click.
    SendMessageA(movie, WM_LBUTTONUP, 0, MAKELPARAM(0, 5));
    EXPECT_TRUE(run(0).empty()) << "the edge is outside";
    SendMessageA(movie, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(movie, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
    SendMessageA(movie, WM_LBUTTONUP, 0, MAKELPARAM(319, 239));
    EXPECT_EQ(run(0), (std::vector<UINT>{kClicked, kClicked}));
    // Both button-ups reach the control, but only the first move does. The move at (6, 6) after
    // the first click inside is not forwarded.
    EXPECT_EQ(control.messages, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONUP, WM_LBUTTONUP}))
        << "moves stop reaching the control after the first click";
    EXPECT_TRUE(run(200).empty()) << "a stopped movie never counts as finished";

    // Resizing the movie window makes the host play again and pass the new size to the control.
    SendMessageA(movie, WM_SIZE, 0, MAKELPARAM(200, 100));
    EXPECT_EQ(control.calls.back(), "Play") << "a restore plays again";
    EXPECT_NE(std::find(control.calls.begin(), control.calls.end(), "SetObjectRects 200x100"), control.calls.end());
    const int before = control.draws;
    SendMessageA(movie, WM_ERASEBKGND, 0, 0);
    // Erasing the background draws the control exactly once.
    EXPECT_EQ(control.draws, before + 1);

    EXPECT_EQ(HideIEWindow(), 0);
}

TEST_F(MovieControlTest, ShowsItsCurrentFrameOverTheGameAndTakesTheClicksOverIt)
{
    // The game presents one colour through its primary surface.
    compat::ComRef<IDirectDraw4> dd = testsupport::openDirectDraw();
    ASSERT_TRUE(dd) << "no DirectDraw device";
    ASSERT_EQ(dd->SetCooperativeLevel(game, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    compat::ComRef<IDirectDrawSurface4> primary;
    ASSERT_EQ(dd->CreateSurface(&desc, primary.put(), nullptr), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // The game shows one colour before the movie appears, so any pixel the movie covers stands
    // out.
    fx.dwFillColor = 0x336699;
    ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    auto shown = [] { return compat::testing::headlessState().lastFrame; };
    ASSERT_EQ(shown().at(100, 100), 0x336699u);

    ASSERT_EQ(ShowIEWindow(reinterpret_cast<HINSTANCE>(0x400000), game, 10, 20, 320, 240, dir.file("ad.swf").c_str(),
                           kFinished, kClicked),
              0);
    MovieControl& control = *lastControl;
    const compat::host::Picture withMovie = shown();
    // The movie sits at (10, 20) with size 320×240, so it covers x 10..329 and y 20..259. The
    // pixels checked next lie just outside each edge, and one lies far away.
    EXPECT_EQ(withMovie.at(10, 20), MovieControl::frameColour(0));
    EXPECT_EQ(withMovie.at(329, 259), MovieControl::frameColour(0));
    for (auto [x, y] : {std::pair{9, 20}, {10, 19}, {330, 259}, {329, 260}, {600, 400}})
        EXPECT_EQ(withMovie.at(x, y), 0x336699u) << "the game at " << x << "," << y;
    // run(30) gives the control a few 10 ms ticks, so the frame moves past 0 and the picture shown
    // should follow it.
    run(30);
    ASSERT_GT(control.frame, 0);
    EXPECT_EQ(shown().at(100, 100), MovieControl::frameColour(control.frame)) << "the frame the movie is at";
    if (const char* folder = std::getenv("QUARRYTIDE_SCREENSHOTS"))
        compat::host::writePng(shown(), std::string(folder) + "/movie-over-game.png");

    // A click inside goes to the movie in its own coordinates; one outside to the game.
    gameClicks.clear();
    compat::testing::injectHostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    compat::testing::injectHostMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
    EXPECT_EQ(run(0), std::vector<UINT>{kClicked});
    // The click at game point (50, 60) reaches the control as (40, 40), its offset from the
    // movie's corner at (10, 20).
    EXPECT_EQ(control.lastPoint, MAKELPARAM(40, 40));
    EXPECT_TRUE(gameClicks.empty());
    compat::testing::injectHostMessage(WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    EXPECT_TRUE(run(0).empty());
    EXPECT_EQ(gameClicks, (std::vector<std::pair<UINT, LPARAM>>{{WM_LBUTTONUP, MAKELPARAM(400, 300)}}));

    // Taken down, the game shows there again and takes the clicks.
    EXPECT_EQ(HideIEWindow(), 0);
    EXPECT_EQ(shown().at(100, 100), 0x336699u);
    gameClicks.clear();
    compat::testing::injectHostMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
    EXPECT_TRUE(run(0).empty());
    EXPECT_EQ(gameClicks.size(), 1u);

    // The surface and device are released before the display is reset.
    primary.reset();
    dd.reset();
    compat::testing::resetDisplay();
}

TEST_F(MovieControlTest, WithoutAWorkingControlTheMovieNeverFinishes)
{
    struct Case {
        const char* what;
        bool live;
        const char* failing;
    };
    const Case cases[] = {
        {"nothing registered answers", false, ""},
        {"the movie is refused", true, "Movie"},
        {"play is refused", true, "Play"},
        {"the control cannot say whether it plays", true, "IsPlaying"},
        {"the control cannot say its frame", true, "CurrentFrame"},
    };
    // Each case either makes no control or fails one of the control's calls. In none of them may a
    // finish be posted within 200 ms, although ShowIEWindow itself still answers 0.
    for (const Case& c : cases) {
        liveControl = c.live;
        // Set before the show, because each control copies the failing call when it is made.
        failingCall = c.failing;
        ASSERT_EQ(ShowIEWindow(reinterpret_cast<HINSTANCE>(0x400000), game, 0, 0, 320, 240, dir.file("ad.swf").c_str(),
                               kFinished, kClicked),
                  0)
            << c.what;
        EXPECT_TRUE(run(200).empty()) << c.what;
        EXPECT_EQ(HideIEWindow(), 0);
    }
}

TEST_F(MovieControlTest, SiteAnswersWithItsResultCodes)
{
    ASSERT_EQ(ShowIEWindow(reinterpret_cast<HINSTANCE>(0x400000), game, 0, 0, 320, 240, dir.file("ad.swf").c_str(),
                           kFinished, kClicked),
              0);
    MovieControl& control = *lastControl;
    IOleClientSite* site = control.site.get();
    // A null output pointer gives E_POINTER.
    EXPECT_EQ(site->QueryInterface(IID_IOleClientSite, nullptr), E_POINTER);
    // Set to a non-null value first, so the next check can see the site clear it on E_NOINTERFACE.
    void* none = &control;
    EXPECT_EQ(site->QueryInterface(IID_ITimer, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    auto windowless = control.siteAs<IOleInPlaceSiteWindowless>(IID_IOleInPlaceSiteWindowless);
    EXPECT_EQ(windowless->GetCapture(), S_FALSE);
    EXPECT_EQ(windowless->SetCapture(TRUE), S_OK);
    EXPECT_EQ(windowless->GetCapture(), S_OK);
    windowless->SetCapture(FALSE);
    HDC dc = nullptr;
    HDC second = nullptr;
    EXPECT_EQ(windowless->GetDC(nullptr, 0, &dc), S_OK);
    // The site hands out one device context at a time; a second is refused until the first is
    // released.
    EXPECT_EQ(windowless->GetDC(nullptr, 0, &second), E_FAIL) << "one device context at a time";
    EXPECT_EQ(windowless->ReleaseDC(dc), S_OK);
    EXPECT_EQ(windowless->GetDC(nullptr, 0, &dc), S_OK);
    windowless->ReleaseDC(dc);
    windowless.reset();

    auto services = control.siteAs<IServiceProvider>(IID_IServiceProvider);
    // The service id is right but the interface asked for is wrong, so the query is refused.
    EXPECT_EQ(services->QueryService(IID_ITimerService, IID_ITimer, &none), E_NOINTERFACE);
    compat::ComRef<ITimerService> service;
    // The service id passed here is IID_IUnknown, and the timer service is still returned when the
    // interface asked for is ITimerService.
    EXPECT_EQ(services->QueryService(IID_IUnknown, IID_ITimerService, service.putVoid()), S_OK);
    services.reset();

    // A newer timer takes the ticks: the control's own timer no longer moves its frame.
    struct Sink final : ITimerSink {
        int ticks = 0;
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnTimer(VARIANT) override
        {
            ++ticks;
            return S_OK;
        }
    } sink;
    compat::ComRef<ITimer> newer;
    ASSERT_EQ(service->CreateTimer(nullptr, newer.put()), S_OK);
    VARIANT none2{};
    VARIANT interval{};
    interval.vt = VT_UI4;
    interval.ulVal = 10;
    newer->Advise(none2, none2, interval, 0, &sink, nullptr);
    run(50);
    // With a 10 ms interval, run(50) covers 55 ms of virtual time, which should give more than
    // three ticks.
    EXPECT_GT(sink.ticks, 3);
    EXPECT_EQ(control.frame, 0);

    auto controlSite = control.siteAs<IOleControlSite>(IID_IOleControlSite);
    // A null output pointer gives E_INVALIDARG.
    EXPECT_EQ(controlSite->GetExtendedControl(nullptr), E_INVALIDARG);
    controlSite.reset();
    auto ambient = control.siteAs<IDispatch>(IID_IDispatch);
    DISPID id = 0;
    LPCOLESTR name = L"BackgroundColor";
    // The ambient property name is not recognised: the id comes back as DISPID_UNKNOWN.
    EXPECT_EQ(ambient->GetIDsOfNames(IID_IUnknown, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    ambient.reset();

    // Events other than the script command are ignored, and a short command cannot overrun.
    VARIANT one{};
    DISPPARAMS params{&one, nullptr, 1, 0};
    EXPECT_EQ(control.events->Invoke(DISPID_FSCOMMAND, IID_IUnknown, 0, 1, &params, nullptr, nullptr, nullptr), S_OK);
    // An unknown dispatch id with no parameters is accepted and ignored.
    EXPECT_EQ(control.events->Invoke(7, IID_IUnknown, 0, 1, nullptr, nullptr, nullptr, nullptr), S_OK);

    // The test's timer and service are released before hiding, so the live count in TearDown
    // matches the baseline.
    newer.reset();
    service.reset();
    EXPECT_EQ(HideIEWindow(), 0);
}

} // namespace
