// The site that hosts a windowless movie control inside the movie window, the sink for its events and
// the timer service it may ask its site for.
#pragma once

#include "compat/ole/control.h"
#include "compat/ole/live_objects.h"
#include "compat/win32/com_ref.h"

// The sink calls onFSCommand and does not own the object. The protected non-virtual destructor
// keeps it from being deleted through this type.
class FlashEventOwner {
public:
    // Both strings are terminated buffers of at most 255 bytes that are valid only during the
    // call; each is empty when the control sent no string.
    virtual void onFSCommand(const char* command, const char* arguments) = 0;

protected:
    ~FlashEventOwner() = default;
};

// One object plays every site role for the control. Its count starts at 1 for its creator, and its
// private destructor leaves Release as the only way to delete it.
class CContainer final : public IOleClientSite,
                         public IOleInPlaceSiteWindowless,
                         public IOleInPlaceFrame,
                         public IOleControlSite,
                         public IServiceProvider,
                         public IDispatch {
public:
    CContainer() = default;
    CContainer(const CContainer&) = delete;
    CContainer& operator=(const CContainer&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IOleClientSite
    HRESULT SaveObject() override { return E_NOTIMPL; }
    HRESULT GetMoniker(DWORD, DWORD, void**) override { return E_NOTIMPL; }
    // Gives E_NOINTERFACE without writing the out pointer.
    HRESULT GetContainer(void**) override { return E_NOINTERFACE; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, shared by the in-place site and the frame
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSiteWindowless
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override { return S_OK; }
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                             OLEINPLACEFRAMEINFO* info) override;
    HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT OnUIDeactivate(BOOL) override { return E_NOTIMPL; }
    HRESULT OnInPlaceDeactivate() override { return S_OK; }
    HRESULT DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT OnPosRectChange(const RECT*) override { return S_OK; }
    HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD) override;
    HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
    HRESULT RequestUIActivate() override { return S_OK; }
    // Agreeing to windowless activation means the control draws through GetDC or draw and gets its
    // input through forwardMessage.
    HRESULT CanWindowlessActivate() override { return S_OK; }
    // Reports the last SetCapture value.
    HRESULT GetCapture() override { return capture_ ? S_OK : S_FALSE; }
    HRESULT SetCapture(BOOL capture) override;
    HRESULT GetFocus() override { return focus_ ? S_OK : S_FALSE; }
    HRESULT SetFocus(BOOL focus) override;
    HRESULT GetDC(const RECT*, DWORD, HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT InvalidateRect(const RECT* rect, BOOL erase) override;
    HRESULT InvalidateRgn(void*, BOOL) override { return S_OK; }
    HRESULT ScrollRect(int, int, const RECT*, const RECT*) override { return S_OK; }
    HRESULT AdjustRect(RECT*) override { return S_OK; }
    // No default processing is done, and the result is left unwritten.
    HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_OK; }

    // IOleInPlaceFrame
    HRESULT GetBorder(RECT*) override { return E_NOTIMPL; }
    HRESULT RequestBorderSpace(const RECT*) override { return E_NOTIMPL; }
    HRESULT SetBorderSpace(const RECT*) override { return E_NOTIMPL; }
    HRESULT SetActiveObject(IUnknown*, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT InsertMenus(void*, void*) override { return E_NOTIMPL; }
    HRESULT SetMenu(void*, void*, HWND) override { return E_NOTIMPL; }
    HRESULT RemoveMenus(void*) override { return E_NOTIMPL; }
    HRESULT SetStatusText(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT EnableModeless(BOOL) override { return E_NOTIMPL; }
    // The frame's accelerator hook claims success, while the control-site overload below answers
    // S_FALSE.
    HRESULT TranslateAccelerator(MSG*, WORD) override { return S_OK; }

    // IOleControlSite
    HRESULT OnControlInfoChanged() override { return E_NOTIMPL; }
    HRESULT LockInPlaceActive(BOOL) override { return E_NOTIMPL; }
    HRESULT GetExtendedControl(IDispatch** control) override;
    HRESULT TransformCoords(void*, void*, DWORD) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    HRESULT OnFocus(BOOL) override { return E_NOTIMPL; }
    HRESULT ShowPropertyFrame() override { return E_NOTIMPL; }

    // IServiceProvider
    HRESULT QueryService(const GUID& service, REFIID riid, void** object) override;

    // IDispatch: no ambient property is served.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID* ids) override;
    // Every ambient property request fails with member-not-found.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    // Every window call the site makes goes to this window, so it has to be set before the control
    // is attached or activated.
    void setHostWindow(HWND window) { host_ = window; }
    // Holds a count of its own on the control, and makes itself the control's client site.
    void attachControl(IUnknown* control);
    void detachControl();
    // These are edges: the values are right and bottom, not width and height.
    void setRect(int left, int top, int right, int bottom);
    void activate(bool show);
    // The control, with a count of the caller's own; empty when none is attached.
    compat::ComRef<IUnknown> getControl();
    // The message goes to the control's windowless message handler, if the control has one.
    void forwardMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void draw(HDC dc);

private:
    ~CContainer();

    compat::ole::LiveComObject alive_;
    // Starts at 1 for the creator.
    ULONG references_ = 1;
    HWND host_ = nullptr;
    // The container's own count on the control; empty before attachControl and after
    // detachControl.
    compat::ComRef<IUnknown> control_;
    // Zero until setRect is called; DoVerb receives it on show.
    RECT rect_{};
    bool capture_ = false;
    bool focus_ = false;
    // Set by GetDC and cleared by ReleaseDC.
    bool dcInUse_ = false;
};

// Turns the control's FSCommand dispatch calls into calls on its owner. Its count starts at 1 for
// its creator.
class FlashEventSink final : public IDispatch {
public:
    explicit FlashEventSink(FlashEventOwner* owner) : owner_(owner) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR*, UINT, LCID, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, void*, UINT*) override;

private:
    ~FlashEventSink() = default;
    compat::ole::LiveComObject alive_;
    ULONG references_ = 1;
    // Not owned by the sink. When it is null, Invoke ignores every event.
    FlashEventOwner* owner_;
};
