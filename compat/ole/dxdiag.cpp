/*
 * Answers DxDiag queries from a hook. createDxDiagProvider refuses with REGDB_E_CLASSNOTREG unless
 * the hook reports the provider available. Only then does it hand out a Provider, which must be
 * initialized once before it gives a root container. The root opens one child, the system-info
 * container, and only that child answers the three DirectX version properties. Each property read
 * asks the hook again, so the answer follows whatever the hook says at that moment. Each object
 * counts its own references and deletes itself when the count reaches zero.
 */
#include "compat/ole/dxdiag.h"

#include "compat/ole/hook_points.h"
#include "compat/win32/com_ref.h"

#include <cwchar>

// With no hook set, every answer is a default-made DxDiagAnswer.
bool (*compat::ole::hooks::dxDiagAnswer)(compat::ole::DxDiagAnswer&) = nullptr;

namespace {

// The hook fills a default-made answer in place; its bool result is not consulted.
compat::ole::DxDiagAnswer answer()
{
    compat::ole::DxDiagAnswer current;
    if (compat::ole::hooks::dxDiagAnswer != nullptr)
        compat::ole::hooks::dxDiagAnswer(current);
    return current;
}

// Shared reference counting of the stand-in's objects.
template <class Interface> class Counted : public Interface {
public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        const ULONG remaining = --references;
        if (remaining == 0)
            delete this;
        return remaining;
    }

protected:
    virtual ~Counted() = default;
    // Hands out this object only for IUnknown and its own interface, adding the reference the
    // caller will release. Any other riid gets null and E_NOINTERFACE.
    HRESULT answerQuery(REFIID riid, const IID& own, void** object)
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == own) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    // A new object starts with one reference owned by its creator, so a `new Container` handed
    // straight to a caller needs no AddRef.
    ULONG references = 1;
};

// The root holds one child, "DxDiag_SystemInfo", which holds the DirectX version properties.
class Container final : public Counted<IDxDiagContainer> {
public:
    explicit Container(bool systemInfo) : systemInfo(systemInfo) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return answerQuery(riid, IID_IDxDiagContainer, object);
    }

    HRESULT GetChildContainer(LPCWSTR name, IDxDiagContainer** child) override
    {
        if (name == nullptr || child == nullptr)
            return E_INVALIDARG;
        *child = nullptr;
        // The system-info container has no children, and the root has only this one name.
        if (systemInfo || std::wcscmp(name, L"DxDiag_SystemInfo") != 0)
            return E_INVALIDARG;
        *child = new Container(true);
        return S_OK;
    }

    HRESULT GetProp(LPCWSTR name, VARIANT* value) override
    {
        if (name == nullptr || value == nullptr)
            return E_INVALIDARG;
        // Emptied before any check, so the caller's VARIANT is left empty on every failure as
        // well.
        VariantInit(value);
        if (!systemInfo)
            return E_INVALIDARG;
        const bool major = std::wcscmp(name, L"dwDirectXVersionMajor") == 0;
        if (major || std::wcscmp(name, L"dwDirectXVersionMinor") == 0) {
            value->vt = VT_UI4;
            // The condition picks one branch, so each read calls the hook only once.
            value->ulVal = major ? answer().major : answer().minor;
            return S_OK;
        }
        if (std::wcscmp(name, L"szDirectXVersionLetter") == 0) {
            // The letter becomes a one-character string. The caller owns the BSTR and frees it
            // with SysFreeString.
            const wchar_t letter[2] = {answer().letter, 0};
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(letter);
            return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        return E_INVALIDARG;
    }

private:
    bool systemInfo;
};

class Provider final : public Counted<IDxDiagProvider> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return answerQuery(riid, IID_IDxDiagProvider, object);
    }

    HRESULT Initialize(DXDIAG_INIT_PARAMS* params) override
    {
        if (params == nullptr)
            return E_POINTER;
        // Initialize succeeds once per provider, and any later call fails.
        if (initialized)
            return CO_E_ALREADYINITIALIZED;
        initialized = true;
        return S_OK;
    }

    HRESULT GetRootContainer(IDxDiagContainer** root) override
    {
        if (root == nullptr)
            return E_POINTER;
        *root = nullptr;
        // GetRootContainer fails until Initialize has succeeded.
        if (!initialized)
            return CO_E_NOTINITIALIZED;
        *root = new Container(false);
        return S_OK;
    }

private:
    static constexpr HRESULT CO_E_ALREADYINITIALIZED = static_cast<HRESULT>(0x800401F1u);
    bool initialized = false;
};

} // namespace

HRESULT compat::ole::createDxDiagProvider(REFIID riid, void** object)
{
    if (!answer().available)
        return REGDB_E_CLASSNOTREG;
    // The caller's count comes from the query; the provider's first count goes when this owner does.
    const auto provider = compat::ComRef<Provider>::adopt(new Provider());
    return provider->QueryInterface(riid, object);
}
