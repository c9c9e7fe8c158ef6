// ComRef<T>: the owner of one count on a COM object (a DirectDraw device, surface or clipper, a
// diagnostics container). While it holds an object it holds one count on it, and it calls the object's
// own Release() when it is reset, assigned another object, or destroyed. Copying takes a count of its
// own, as COM expects of a second holder; moving hands the count on.
//
// How a count comes in, and how it leaves:
//   ComRef<IDirectDraw4> device;
//   first->QueryInterface(IID_IDirectDraw4, device.putVoid());  // the out parameter's count is ours
//   ComRef<IDirectDrawSurface4> kept(existing);                 // a count of its own on a shared one
//   auto held = ComRef<IDirectDrawClipper>::adopt(clipper);     // takes over a count we were handed
//   surface->SetClipper(kept.get());                            // the callee takes its own count
// put() lets go of what was held first, so an owner can be filled again by the next call.
#pragma once

#include <cstddef>
#include <utility>

namespace compat {

template <class T> class ComRef {
public:
    ComRef() noexcept = default;
    ComRef(std::nullptr_t) noexcept {}
    // Holds `object` (null allowed) with a count of its own.
    explicit ComRef(T* object) : object(object)
    {
        if (object)
            object->AddRef();
    }
    // Holds `object` with the count the caller already had on it.
    static ComRef adopt(T* object) noexcept
    {
        ComRef ref;
        ref.object = object;
        return ref;
    }

    ComRef(const ComRef& other) : ComRef(other.object) {}
    ComRef(ComRef&& other) noexcept : object(other.detach()) {}
    ~ComRef()
    {
        if (object)
            object->Release();
    }

    // The new object is counted before the old one is released.
    ComRef& operator=(const ComRef& other)
    {
        ComRef(other).swap(*this);
        return *this;
    }
    ComRef& operator=(ComRef&& other) noexcept
    {
        ComRef(std::move(other)).swap(*this);
        return *this;
    }

    // Lets go of the object, leaving the owner empty.
    void reset() { ComRef().swap(*this); }

    // Empty, for a call that hands back a new object with one count in its out parameter.
    [[nodiscard]] T** put()
    {
        reset();
        return &object;
    }
    // As put(), for the calls whose out parameter is untyped (QueryInterface, GetDDInterface,
    // CoCreateInstance).
    [[nodiscard]] void** putVoid() { return reinterpret_cast<void**>(put()); }

    // Empties the owner without releasing: the count goes with the pointer.
    [[nodiscard]] T* detach() noexcept
    {
        T* held = object;
        object = nullptr;
        return held;
    }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    void swap(ComRef& other) noexcept { std::swap(object, other.object); }

private:
    T* object = nullptr;
};

} // namespace compat
