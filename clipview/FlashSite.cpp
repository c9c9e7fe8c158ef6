/*
 * Hosts a windowless movie control through COM objects. CContainer serves as the control's client
 * site, in-place site, frame, control site and service provider, and points every window request
 * at the host window. FlashEventSink turns the control's FSCommand dispatch calls into two narrow
 * strings for its owner. A timer service, made on the control's first QueryService for
 * ITimerService, drives the newest timer it handed out from one Win32 timer on the host window.
 * The file-level service pointer is shared state: timer ticks and Timer::Release read it, and
 * ~CContainer and TimerService::Release clear it. setHostWindow must come before attachControl,
 * setRect and activate, because each of these uses host_.
 */
#include "clipview/FlashSite.h"

#include <cstring>
#include <cwchar>
#include <new>

namespace {

// SetTimer with the same window and id replaces an existing timer, so each Advise restarts this
// one Win32 timer instead of adding another.
constexpr UINT_PTR kControlTimer = 15003;

// The object's interface, with the count QueryInterface gave; empty when it has none.
template <class Interface> compat::ComRef<Interface> ask(IUnknown* object, REFIID riid)
{
    compat::ComRef<Interface> answer;
    // A null object gives an empty reference, and a failed query resets whatever the call may have
    // written.
    if (object && object->QueryInterface(riid, answer.putVoid()) != S_OK)
        answer.reset();
    return answer;
}

// The count starts at 1, and that count belongs to the service that creates the timer.
class Timer final : public ITimer {
public:
    explicit Timer(HWND host) : host_(host) {}
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_ITimer || riid == IID_IUnknown) {
            *object = static_cast<ITimer*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    // Only the sink and the interval (read from ulVal) are kept. Ticks find the timer through the
    // service pointer, not through the timer id.
    HRESULT Advise(VARIANT, VARIANT, VARIANT interval, DWORD, ITimerSink* sink, DWORD*) override
    {
        sink_ = sink;
        intervalMs_ = interval.ulVal;
        timerId_ = SetTimer(host_, kControlTimer, intervalMs_, onTick);
        return S_OK;
    }
    // The Win32 timer runs on until the movie window goes.
    HRESULT Unadvise(DWORD) override { return S_OK; }
    HRESULT Freeze(BOOL) override { return S_OK; }
    HRESULT GetTime(VARIANT*) override { return S_OK; }

    ITimerSink* sink() const { return sink_; }
    // Deletes the timer whatever its count; only the service's destroy calls it.
    void destroy() { delete this; }

private:
    ~Timer() = default;
    static void onTick(HWND, UINT, UINT_PTR, DWORD time);

    compat::ole::LiveComObject alive_;
    ULONG references_ = 1;
    ITimerSink* sink_ = nullptr;
    HWND host_;
    UINT intervalMs_ = 0;
    UINT_PTR timerId_ = 0;
};

class TimerService final : public ITimerService {
public:
    explicit TimerService(HWND host) : host_(host) {}
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_ITimerService || riid == IID_IUnknown) {
            *object = static_cast<ITimerService*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT CreateTimer(ITimer*, ITimer** timer) override
    {
        // The previous timer stays with whoever holds it (the service gives up its own reference, so
        // it goes when they let go); only the newest is driven.
        current_.reset();
        // adopt takes the constructor's count of 1 as the service's own, and QueryInterface adds
        // the caller's, so a new timer stands at 2.
        current_ = compat::ComRef<Timer>::adopt(new Timer(host_));
        return current_->QueryInterface(IID_ITimer, reinterpret_cast<void**>(timer));
    }
    HRESULT GetNamedTimer(const GUID&, ITimer**) override { return S_OK; }
    HRESULT SetNamedTimerReference(const GUID&, ITimer*) override { return S_OK; }

    // No count is added; the caller must not keep the pointer past a Release.
    Timer* current() const { return current_.get(); }
    // Told by a timer whose last holder let it go.
    void forget(const Timer* timer)
    {
        // The timer is already at zero and deleting itself, so detach drops the pointer without
        // calling Release on it.
        if (current_.get() == timer)
            (void)current_.detach();
    }
    // The site's end takes the driven timer with it, whoever still holds it.
    void destroy()
    {
        // The driven timer is deleted even while the control still holds counts on it.
        if (Timer* timer = current_.detach())
            timer->destroy();
        delete this;
    }

private:
    ~TimerService() = default;
    compat::ole::LiveComObject alive_;
    ULONG references_ = 1;
    HWND host_;
    // The service's own reference on the timer it drives.
    compat::ComRef<Timer> current_;
};

// The site's timer service, made at the control's first QueryService. A plain pointer, not an owner:
// the site's end destroys the service (~CContainer) even while the control still holds counts on it,
// which an owner that only gives back its own count could not do; a timer that outlives it finds null.
TimerService* service = nullptr;

// service is cleared before destroy, so ticks and timer releases that come later find null.
ULONG TimerService::Release()
{
    const ULONG left = --references_;
    if (left == 0) {
        if (service == this)
            service = nullptr;
        destroy();
    }
    return left;
}

// A timer its holder lets go of is no longer the service's to drive or to destroy.
ULONG Timer::Release()
{
    const ULONG left = --references_;
    if (left == 0) {
        if (service)
            service->forget(this);
        delete this;
    }
    return left;
}

// The window and id are ignored; every tick drives the service's current timer. The system tick
// time is passed on as a VT_UI4 value.
void Timer::onTick(HWND, UINT, UINT_PTR, DWORD time)
{
    Timer* timer = service ? service->current() : nullptr;
    if (!timer || !timer->sink())
        return;
    VARIANT now;
    VariantInit(&now);
    now.vt = VT_UI4;
    now.ulVal = time;
    timer->sink()->OnTimer(now);
}

// Only the first slot of ids is written, whatever the number of names asked for.
HRESULT unknownName(DISPID* ids)
{
    if (ids)
        ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

} // namespace

HRESULT CContainer::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // One pointer serves IUnknown and the client site. The windowless-site pointer answers
    // IOleWindow and all three in-place site ids, and the frame pointer answers the UI window id
    // too.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *object = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite || riid == IID_IOleInPlaceSiteEx ||
             riid == IID_IOleInPlaceSiteWindowless)
        *object = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
        *object = static_cast<IOleInPlaceFrame*>(this);
    else if (riid == IID_IOleControlSite)
        *object = static_cast<IOleControlSite*>(this);
    else if (riid == IID_IServiceProvider)
        *object = static_cast<IServiceProvider*>(this);
    else if (riid == IID_IDispatch)
        *object = static_cast<IDispatch*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CContainer::AddRef()
{
    return ++references_;
}

ULONG CContainer::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

// The control is released first. The service is taken out of the shared pointer before it is
// destroyed, so anything that reaches Timer::Release or onTick afterwards finds no service.
CContainer::~CContainer()
{
    control_.reset();
    if (service) {
        TimerService* gone = service;
        service = nullptr;
        gone->destroy();
    }
}

// When host_ is not a live window, the result is S_FALSE and *window is left untouched.
HRESULT CContainer::GetWindow(HWND* window)
{
    if (!IsWindow(host_))
        return S_FALSE;
    if (window)
        *window = host_;
    return S_OK;
}

HRESULT CContainer::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                     RECT* clip, OLEINPLACEFRAMEINFO* info)
{
    // The frame is this container, with a count added for the caller. No document window is given,
    // and position and clip are both the whole client area of the host.
    if (frame) {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
    }
    if (document)
        *document = nullptr;
    RECT client{};
    GetClientRect(host_, &client);
    if (position)
        *position = client;
    if (clip)
        *clip = client;
    if (info) {
        info->cb = 20;
        info->fMDIApp = FALSE;
        info->hwndFrame = host_;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

HRESULT CContainer::OnInPlaceActivateEx(BOOL* noRedraw, DWORD)
{
    if (noRedraw)
        *noRedraw = TRUE;
    return S_OK;
}

HRESULT CContainer::SetCapture(BOOL capture)
{
    // capture_ is what GetCapture answers from, so it reflects this call and not the system's
    // actual capture state.
    capture_ = capture != FALSE;
    if (capture_)
        ::SetCapture(host_);
    else
        ::ReleaseCapture();
    return S_OK;
}

HRESULT CContainer::SetFocus(BOOL focus)
{
    focus_ = focus != FALSE;
    ::SetFocus(focus_ ? host_ : nullptr);
    return S_OK;
}

HRESULT CContainer::GetDC(const RECT*, DWORD, HDC* dc)
{
    // Only one DC is handed out at a time: a second GetDC before ReleaseDC gets E_FAIL. The rect
    // and flags are ignored, and the DC covers the whole host window.
    if (dcInUse_)
        return E_FAIL;
    if (!dc)
        return E_POINTER;
    *dc = ::GetDC(host_);
    dcInUse_ = true;
    return S_OK;
}

HRESULT CContainer::ReleaseDC(HDC dc)
{
    dcInUse_ = false;
    ::ReleaseDC(host_, dc);
    return S_OK;
}

HRESULT CContainer::InvalidateRect(const RECT* rect, BOOL erase)
{
    ::InvalidateRect(host_, rect, erase);
    return S_OK;
}

// Hands out the container's own IDispatch, whose Invoke answers every member with
// DISP_E_MEMBERNOTFOUND.
HRESULT CContainer::GetExtendedControl(IDispatch** control)
{
    if (!control)
        return E_INVALIDARG;
    *control = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

HRESULT CContainer::QueryService(const GUID&, REFIID riid, void** object)
{
    // The service GUID is ignored; only the ITimerService interface id is served.
    if (riid != IID_ITimerService)
        return E_NOINTERFACE;
    // The new service starts with a count of 1 that nobody gives back, plus one from
    // QueryInterface. Its count therefore stays above zero through the control's releases, and
    // ~CContainer ends it.
    if (!service)
        service = new TimerService(host_);
    service->QueryInterface(riid, object);
    return S_OK;
}

HRESULT CContainer::GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID* ids)
{
    return unknownName(ids);
}

void CContainer::attachControl(IUnknown* control)
{
    if (!control)
        return;
    control_ = compat::ComRef<IUnknown>(control);
    // The client site is set before InitNew, so the control has its site when it initializes.
    if (const auto object = ask<IOleObject>(control, IID_IOleObject))
        object->SetClientSite(static_cast<IOleClientSite*>(this));
    if (const auto persist = ask<IPersistStreamInit>(control, IID_IPersistStreamInit))
        persist->InitNew();
}

void CContainer::detachControl()
{
    if (!control_)
        return;
    // The site is cleared first, then UI and in-place activation are undone in that order, and the
    // container's count goes last.
    if (const auto object = ask<IOleObject>(control_.get(), IID_IOleObject))
        object->SetClientSite(nullptr);
    if (const auto inPlace = ask<IOleInPlaceObject>(control_.get(), IID_IOleInPlaceObject)) {
        inPlace->UIDeactivate();
        inPlace->InPlaceDeactivate();
    }
    control_.reset();
}

void CContainer::setRect(int left, int top, int right, int bottom)
{
    // The stored rect serves as both the position and the clip, and activate reuses it. With no
    // control attached, only the rect is stored.
    rect_ = RECT{left, top, right, bottom};
    if (const auto inPlace = ask<IOleInPlaceObject>(control_.get(), IID_IOleInPlaceObject))
        inPlace->SetObjectRects(&rect_, &rect_);
}

void CContainer::activate(bool show)
{
    const auto object = ask<IOleObject>(control_.get(), IID_IOleObject);
    if (!object)
        return;
    auto* site = static_cast<IOleClientSite*>(this);
    if (show) {
        // The control is activated in place before it is shown. Hiding passes no rect.
        object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, host_, &rect_);
        object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, host_, &rect_);
    } else {
        object->DoVerb(OLEIVERB_HIDE, nullptr, site, 0, host_, nullptr);
    }
}

compat::ComRef<IUnknown> CContainer::getControl()
{
    return control_;
}

void CContainer::forwardMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Does nothing when the control has no windowless interface; the control's result is dropped.
    if (const auto windowless = ask<IOleInPlaceObjectWindowless>(control_.get(), IID_IOleInPlaceObjectWindowless)) {
        LRESULT result = 0;
        windowless->OnWindowMessage(message, wParam, lParam, &result);
    }
}

void CContainer::draw(HDC dc)
{
    // Draws the opaque aspect into dc with no bounds rectangle.
    if (const auto view = ask<IViewObject>(control_.get(), IID_IViewObject))
        view->Draw(DVASPECT_OPAQUE, 1, nullptr, nullptr, nullptr, dc, nullptr, nullptr, nullptr, 0);
}

HRESULT FlashEventSink::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Also answers the control's event interface id, so the control can deliver its events through
    // this IDispatch.
    if (riid == IID_IDispatch || riid == IID_IUnknown || riid == DIID_ShockwaveFlashEvents) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FlashEventSink::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FlashEventSink::GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID* ids)
{
    return unknownName(ids);
}

namespace {
// At most 255 bytes of the text, in the single-byte form the game's texts use.
void narrow(const VARIANT& value, char (&out)[256])
{
    // The zero fill keeps out terminated, and leaves it empty for anything other than a non-null
    // string.
    std::memset(out, 0, sizeof out);
    if (value.vt != VT_BSTR || !value.bstrVal)
        return;
    std::size_t n = 0;
    // Copying stops at the first NUL or after 255 characters. A character below 0x100 is kept as
    // its low byte (L'é', 0xE9, becomes byte 0xE9), and anything higher becomes '?' (0x20AC
    // becomes '?').
    for (const wchar_t* c = value.bstrVal; *c && n < sizeof out - 1; ++c)
        out[n++] = *c < 0x100 ? static_cast<char>(*c) : '?';
}
} // namespace

HRESULT FlashEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, void*, UINT*)
{
    // Returns S_OK for every call, whether it is ignored or handled.
    if (!owner_ || id != DISPID_FSCOMMAND)
        return S_OK;
    // Arguments arrive last first: the command is the second slot, its arguments the first.
    if (!params || params->cArgs < 2 || !params->rgvarg)
        return S_OK;
    char command[256];
    char arguments[256];
    // With cArgs 2, rgvarg[1] holds the command and rgvarg[0] its arguments. Both buffers live
    // only for the owner's call.
    narrow(params->rgvarg[1], command);
    narrow(params->rgvarg[0], arguments);
    owner_->onFSCommand(command, arguments);
    return S_OK;
}
