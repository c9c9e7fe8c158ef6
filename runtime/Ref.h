// Ref<T>: an owning pointer to a counted object. While a Ref holds an object it holds one count on it,
// and it gives that count back when it is reset, assigned another object, or destroyed. Use it for
// every member, local and return that owns a count; a plain T* owns nothing.
//
// Ref has no rule of its own: it calls the object's own addRef() and release() (through refAdd and
// refRelease, which each counted root declares beside itself), so every root keeps its rule:
//   RefCounted (runtime/RefCounted.h)  born with no count; destroyed when release() reaches exactly 0.
//   RefObject  (runtime/RefCounted.h)  born with no count; destroyed when release() drops below 1.
//   java::Object (runtime/java/Object.h)  born with its creator's count; the last release() leaves the
//                                         delete to its caller, which Ref then does.
//
// How a count comes into a Ref, and how it leaves:
//   auto sprite = makeRef<Sprite>(x, y);     // a new object of any root, held with exactly one count
//   Ref<Surface> shot = scene->takeSnapshot(caller);        // a maker's Ref: its count is ours now
//   Ref<Sprite> seen(canvas->spriteAt(x, y));               // takes a count of its own on a shared one
//   field.reset(other);                      // holds `other` (a count of its own), lets the old one go
//   canvas->addSprite(sprite.get());         // the canvas takes a count of its own
//   return sprite;                           // hands our count to the caller in the returned Ref
//   auto kept = Ref<Buffer>::adopt(raw);     // takes over a count a plain pointer carried to us
// A Ref never turns into a plain pointer by itself: get() marks each place a pointer leaves its owner.
// New objects are made with makeRef, never `new` into a Ref by hand: the roots are born differently
// (RefCounted and RefObject with no count, java::Object with its creator's), and the wrong way in
// leaks or frees early without a word. makeRef asks the root (refBornHeld) and refuses, at compile
// time, a type with no counted root.
//
// Where a class holds a Ref<T> member, T must be complete wherever that class's constructors and
// destructor are compiled (as with std::unique_ptr): define them in the .cpp, or include T's header.
// A member Ref is released after the destructor's body has run and in reverse order of declaration;
// where the order matters, reset() the members in the body.
#pragma once

#include "runtime/RefCounted.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Holds `object` (null allowed) with a count of its own.
    explicit Ref(T* object) : object(object)
    {
        if (object)
            refAdd(object);
    }
    // Holds `object` with the count the caller already had on it; the caller no longer has it.
    static Ref adopt(T* object) noexcept
    {
        Ref ref;
        ref.object = object;
        return ref;
    }

    Ref(const Ref& other) : Ref(other.object) {}
    Ref(Ref&& other) noexcept : object(other.detach()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other)
        : Ref(other.get())
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(Ref<U>&& other) noexcept
        : object(other.detach())
    {
    }

    ~Ref()
    {
        if (object)
            refRelease(object);
    }

    // The new object is counted before the old one is released, so assigning an object to a Ref
    // that holds it (or something that holds it) never destroys it on the way.
    Ref& operator=(const Ref& other)
    {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).swap(*this);
        return *this;
    }

    // Lets go of the object (releasing the count), leaving the Ref empty.
    void reset() { Ref().swap(*this); }
    // Holds `other` with a count of its own in place of the old object. `other` is counted first, so
    // passing the held object (or one it holds) keeps it alive; the old object is let go while the Ref
    // is empty (as reset() leaves it), so a destructor that looks at this Ref finds neither object.
    void reset(T* other)
    {
        Ref next(other);
        reset();
        swap(next);
    }

    // Empties the Ref without releasing: the count goes with the pointer to whoever takes it.
    [[nodiscard]] T* detach() noexcept
    {
        T* held = object;
        object = nullptr;
        return held;
    }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    void swap(Ref& other) noexcept { std::swap(object, other.object); }

private:
    T* object = nullptr;
};

template <class T, class U> bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept
{
    return a.get() == b.get();
}
template <class T, class U> bool operator!=(const Ref<T>& a, const Ref<U>& b) noexcept
{
    return a.get() != b.get();
}
template <class T, class U> bool operator==(const Ref<T>& a, U* b) noexcept
{
    return a.get() == b;
}
template <class T, class U> bool operator!=(const Ref<T>& a, U* b) noexcept
{
    return a.get() != b;
}
template <class T, class U> bool operator==(U* a, const Ref<T>& b) noexcept
{
    return a == b.get();
}
template <class T, class U> bool operator!=(U* a, const Ref<T>& b) noexcept
{
    return a != b.get();
}
template <class T> bool operator==(const Ref<T>& a, std::nullptr_t) noexcept
{
    return !a;
}
template <class T> bool operator!=(const Ref<T>& a, std::nullptr_t) noexcept
{
    return static_cast<bool>(a);
}
template <class T> bool operator==(std::nullptr_t, const Ref<T>& b) noexcept
{
    return !b;
}
template <class T> bool operator!=(std::nullptr_t, const Ref<T>& b) noexcept
{
    return static_cast<bool>(b);
}

namespace refdetail {
template <class T, class = void> struct HasRoot : std::false_type {
};
template <class T> struct HasRoot<T, std::void_t<decltype(refBornHeld(static_cast<const T*>(nullptr)))>>
    : std::true_type {
};
} // namespace refdetail

// Whether T stands on a counted root that makeRef knows (its header declares refBornHeld).
template <class T> inline constexpr bool isRefCountedType = refdetail::HasRoot<T>::value;

// Makes a T from `args` and holds it with exactly one count, whichever root T stands on: a root born
// with no count is counted, one born with its creator's count is adopted. A RefObject whose memory
// could not be had comes back as an empty Ref.
template <class T, class... Args> Ref<T> makeRef(Args&&... args)
{
    static_assert(isRefCountedType<T>, "makeRef needs a type that stands on a counted root");
    T* made = new T(std::forward<Args>(args)...);
    if constexpr (refBornHeld(static_cast<const T*>(nullptr)))
        return Ref<T>::adopt(made);
    else
        return Ref<T>(made);
}
