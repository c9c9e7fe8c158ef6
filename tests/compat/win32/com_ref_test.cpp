#include "compat/win32/com.h"
#include "compat/win32/com_ref.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A COM object that records its count and whether it was destroyed.
class Counted final : public IUnknown {
public:
    explicit Counted(int& destroyed) : destroyed(destroyed) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override
    {
        const ULONG left = --count;
        if (left == 0) {
            ++destroyed;
            delete this;
        }
        return left;
    }
    ULONG count = 1; // its creator's, as COM hands a new object out

private:
    ~Counted() = default;
    int& destroyed;
};

using Owner = compat::ComRef<IUnknown>;

} // namespace

TEST(ComRef, EveryWayInTakesOneCountAndEveryWayOutGivesItBack)
{
    int destroyed = 0;
    auto* object = new Counted(destroyed);
    {
        Owner adopted = Owner::adopt(object); // the creator's count
        EXPECT_EQ(object->count, 1u);
        Owner shared(object);
        EXPECT_EQ(object->count, 2u);
        Owner copied(shared);
        EXPECT_EQ(object->count, 3u);
        Owner moved(std::move(copied));
        EXPECT_FALSE(copied);
        EXPECT_EQ(object->count, 3u);
        moved = moved; // assigning the held object keeps it alive
        EXPECT_EQ(object->count, 3u);
        shared.reset();
        EXPECT_EQ(object->count, 2u);
        Owner queried;
        object->QueryInterface(IID_IUnknown, queried.putVoid());
        EXPECT_EQ(object->count, 3u);
        queried = std::move(moved); // the queried count is released, the moved one taken over
        EXPECT_EQ(object->count, 2u);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ComRef, PutLetsGoOfTheOldObjectBeforeTheCallFillsIt)
{
    int destroyed = 0;
    Owner owner = Owner::adopt(new Counted(destroyed));
    auto* next = new Counted(destroyed);
    *owner.put() = next; // as a creating call hands its new object out
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owner.get(), next);
    IUnknown* kept = owner.detach();
    EXPECT_FALSE(owner);
    EXPECT_EQ(kept->Release(), 0u);
    EXPECT_EQ(destroyed, 2);
}
