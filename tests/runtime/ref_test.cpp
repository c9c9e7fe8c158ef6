#include "runtime/Ref.h"

#include "runtime/RefCounted.h"
#include "runtime/java/Object.h"

#include <gtest/gtest.h>

namespace {

// Each test object counts its destructions into a variable of the test, so a second destruction (a
// count given back twice) shows as 2 and a leak as 0; the sanitizer build reports either as well.
struct Counted : RefCounted {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

struct DerivedCounted : Counted {
    using Counted::Counted;
};

struct Sprite : RefObject {
    explicit Sprite(int* destroyed) : destroyed(destroyed) {}
    ~Sprite() override { ++*destroyed; }
    unsigned size() override { return sizeof(*this); }
    int* destroyed;
};

struct JavaThing : java::Object {
    explicit JavaThing(int* destroyed) : destroyed(destroyed) {}
    ~JavaThing() override { ++*destroyed; }
    int getCount() const { return refCount; }
    int* destroyed;
};

// What the game's makers do with a count: a function that returns one reference for the caller.
template <class T> T* madeForCaller(int* destroyed)
{
    Ref<T> made = makeRef<T>(destroyed);
    return made.detach();
}

template <class T> class BothRoots : public ::testing::Test {
};
using Roots = ::testing::Types<Counted, Sprite>;
TYPED_TEST_SUITE(BothRoots, Roots);

// Its destructor notes what the watched Ref held at the time.
struct Watcher : RefCounted {
    Watcher(int* destroyed, const Ref<Watcher>* slot) : destroyed(destroyed), slot(slot) {}
    ~Watcher() override
    {
        ++*destroyed;
        slotHeldAtDestruction = slot->get();
    }
    int* destroyed;
    const Ref<Watcher>* slot;
    static inline Watcher* slotHeldAtDestruction = nullptr;
};

struct Unrooted {
    int value = 0;
};

// makeRef takes only types whose root it knows; anything else does not compile.
static_assert(isRefCountedType<Counted> && isRefCountedType<Sprite> && isRefCountedType<JavaThing>);
static_assert(!isRefCountedType<Unrooted> && !isRefCountedType<int>);

} // namespace

TYPED_TEST(BothRoots, CopiesCountAndTheLastHolderDestroysOnce)
{
    int destroyed = 0;
    {
        Ref<TypeParam> first = makeRef<TypeParam>(&destroyed);
        EXPECT_EQ(first->getRefCount(), 1);
        {
            Ref<TypeParam> second = first;
            Ref<TypeParam> third;
            third = second;
            EXPECT_EQ(first->getRefCount(), 3);
        }
        EXPECT_EQ(first->getRefCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(BothRoots, SelfAssignmentAndResetToTheSameObjectKeepItAlive)
{
    // With release before addRef, each of these would destroy the object and then count a dead one.
    int destroyed = 0;
    Ref<TypeParam> ref = makeRef<TypeParam>(&destroyed);
    Ref<TypeParam>& alias = ref;
    ref = alias;
    ref.reset(ref.get());
    ref = std::move(alias);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->getRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    ref = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(BothRoots, MoveHandsTheCountOverWithoutTouchingIt)
{
    int destroyed = 0;
    Ref<TypeParam> from = makeRef<TypeParam>(&destroyed);
    TypeParam* object = from.get();
    Ref<TypeParam> to(std::move(from));
    EXPECT_FALSE(from);
    EXPECT_EQ(to, object);
    EXPECT_EQ(object->getRefCount(), 1);
    Ref<TypeParam> other = makeRef<TypeParam>(&destroyed);
    to = std::move(other); // the first object goes here
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(to->getRefCount(), 1);
    to.reset();
    EXPECT_EQ(destroyed, 2);
}

TYPED_TEST(BothRoots, DetachedCountIsTheCallersUntilAdopted)
{
    int destroyed = 0;
    TypeParam* raw = madeForCaller<TypeParam>(&destroyed);
    EXPECT_EQ(raw->getRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    {
        Ref<TypeParam> adopted = Ref<TypeParam>::adopt(raw);
        EXPECT_EQ(raw->getRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(BothRoots, AnotherHolderKeepsTheObjectAfterTheRefLetsGo)
{
    int destroyed = 0;
    auto* object = new TypeParam(&destroyed);
    object->addRef();
    Ref<TypeParam>(object).reset();
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, RefObjectWithNoCountHandedOverIsDestroyedWhenTheRefLetsGo)
{
    // A new sprite has no count; the sprite side destroys below 1, so adopting one without a count
    // still ends in exactly one destruction, as does taking a count of its own.
    int destroyed = 0;
    Ref<Sprite>::adopt(new Sprite(&destroyed)).reset();
    EXPECT_EQ(destroyed, 1);
    {
        Ref<Sprite> counted(new Sprite(&destroyed));
        EXPECT_EQ(counted->getRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(Ref, ConvertsToABaseAndComparesWithPointers)
{
    int destroyed = 0;
    Ref<DerivedCounted> derived = makeRef<DerivedCounted>(&destroyed);
    Ref<Counted> base = derived;
    EXPECT_EQ(derived->getRefCount(), 2);
    EXPECT_TRUE(base == derived);
    EXPECT_TRUE(base == derived.get());
    EXPECT_TRUE(derived.get() == base);
    EXPECT_TRUE(base != nullptr);
    Ref<Counted> moved = std::move(derived);
    EXPECT_TRUE(derived == nullptr);
    EXPECT_EQ(moved->getRefCount(), 2);
    EXPECT_EQ(&*moved, base.get());
    base.reset();
    moved.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, JavaObjectIsAdoptedFromItsCreatorAndDeletedByTheLastHolder)
{
    // A java object is born with its creator's count and never counts below 1; the Ref that lets go
    // of the last count deletes it, at a count of 1, so its destructor writes no leak line.
    int destroyed = 0;
    Ref<JavaThing> created = makeRef<JavaThing>(&destroyed);
    EXPECT_EQ(created->getCount(), 1);
    Ref<java::Object> shared = created;
    EXPECT_EQ(created->getCount(), 2);
    testing::internal::CaptureStderr();
    created.reset();
    EXPECT_EQ(destroyed, 0);
    shared.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

template <class T> class EveryRoot : public ::testing::Test {
};
using AllRoots = ::testing::Types<Counted, Sprite, JavaThing>;
TYPED_TEST_SUITE(EveryRoot, AllRoots);

int countOf(const RefCounted& object)
{
    return object.getRefCount();
}
int countOf(const RefObject& object)
{
    return object.getRefCount();
}
int countOf(const JavaThing& object)
{
    return object.getCount();
}

TYPED_TEST(EveryRoot, MakeRefHoldsOneCountAndTheLastHolderFreesOnce)
{
    // The engine roots are born with no count and the java root with one: made the same way, each
    // ends with exactly the Ref's count, is shared and let go without a leak line, and is freed once.
    int destroyed = 0;
    testing::internal::CaptureStderr();
    {
        Ref<TypeParam> made = makeRef<TypeParam>(&destroyed);
        ASSERT_TRUE(made);
        EXPECT_EQ(countOf(*made), 1);
        Ref<TypeParam> shared = made;
        EXPECT_EQ(countOf(*made), 2);
        shared.reset();
        EXPECT_EQ(countOf(*made), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Ref, ResetLetsTheOldObjectGoWhileTheRefIsEmpty)
{
    // A destructor that looks back at its holder (a dialog asking the scene what is open) must find
    // neither itself, already half gone, nor its successor, not yet in place.
    int destroyed = 0;
    Ref<Watcher> slot;
    slot = makeRef<Watcher>(&destroyed, &slot);
    Watcher::slotHeldAtDestruction = slot.get();
    Ref<Watcher> next = makeRef<Watcher>(&destroyed, &slot);
    slot.reset(next.get());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Watcher::slotHeldAtDestruction, nullptr);
    EXPECT_EQ(slot, next);
    EXPECT_EQ(next->getRefCount(), 2);
}
