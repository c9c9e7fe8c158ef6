// Counted objects a test holds the way the program does: in a Ref, made by makeRef. A fixture that hands
// its objects around as plain pointers (the canvas, the store, the sprites it keeps) holds each in a
// Kept<T>, which turns into the pointer wherever one is asked for; a test that keeps many of several
// kinds hands each to a Keeper. Neither counts by hand: a bare addRef/release stays in the tests that are
// about counting.
#pragma once

#include "runtime/Ref.h"

#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

// One counted object, held until the Kept is reset or goes; the fixture reads it as a plain T*.
template <class T> class Kept {
public:
    Kept() = default;
    Kept(Ref<T> object) : held(std::move(object)) {}
    Kept& operator=(Ref<T> object)
    {
        held = std::move(object);
        return *this;
    }

    // Lets the object go here, where the fixture's order needs it (before what it reads is gone).
    void reset() { held.reset(); }

    T* get() const { return held.get(); }
    operator T*() const { return held.get(); }
    T* operator->() const { return held.get(); }
    T& operator*() const { return *held; }

private:
    Ref<T> held;
};

// Counted objects of any kind, held until the Keeper is cleared or goes, and let go in the order kept.
class Keeper {
public:
    Keeper() = default;
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;
    ~Keeper() { clear(); }

    // Holds `object` and lends the test its pointer.
    template <class T> T* keep(Ref<T> object)
    {
        T* lent = object.get();
        held.push_back(std::make_unique<One<T>>(std::move(object)));
        return lent;
    }

    void clear()
    {
        for (auto& one : held)
            one.reset();
        held.clear();
    }

private:
    struct Any {
        virtual ~Any() = default;
    };
    template <class T> struct One : Any {
        explicit One(Ref<T> object) : object(std::move(object)) {}
        Ref<T> object;
    };
    std::vector<std::unique_ptr<Any>> held;
};

} // namespace testsupport
