/*
 * Tests the reference-counted Vector: capacity grows from ten to twenty as elements are added, and
 * ensureCapacity can set it directly. Out-of-range indices and null elements are ignored. Each
 * slot holds its own count on its element. removeElement scans forward through the vector once.
 */
#include "runtime/java/Vector.h"

#include "runtime/java/TrackedObject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace java;
using java_test::countOf;
using java_test::Tracked;

namespace {

// The elements in index order, without keeping the counts elementAt hands out.
std::vector<Object*> contents(Vector& vector)
{
    std::vector<Object*> result;
    for (int i = 0; i < vector.size(); ++i)
        result.push_back(vector.elementAt(i).get());
    return result;
}

} // namespace

TEST(JavaVector, GrowsByTenAndInsertsWithoutGrowingWhileThereIsRoom)
{
    Vector vector;
    // Nine elements fill nine of the ten first slots, the tenth is inserted at the front, the
    // eleventh forces growth and the twelfth is appended by index.
    Tracked items[12];
    for (int i = 0; i < 9; ++i)
        vector.addElement(&items[i]);
    EXPECT_EQ(vector.capacity(), 10);

    // With 9 of 10 slots used, inserting at index 0 shifts all nine up by one, so capacity stays
    // at 10.
    vector.insertElementAt(0, &items[9]);
    EXPECT_EQ(vector.capacity(), 10);
    std::vector<Object*> expected{&items[9]};
    for (int i = 0; i < 9; ++i)
        expected.push_back(&items[i]);
    EXPECT_EQ(contents(vector), expected);

    vector.addElement(&items[10]); // the eleventh element
    EXPECT_EQ(vector.capacity(), 20);
    EXPECT_EQ(vector.size(), 11);
    vector.insertElementAt(11, &items[11]); // index size() appends
    EXPECT_EQ(contents(vector).back(), &items[11]);
    // Clearing keeps the grown capacity of 20. The items are declared after the vector, so they
    // are destroyed first, and the vector must give up its counts on them before that happens.
    vector.removeAllElements();
    EXPECT_EQ(vector.capacity(), 20);
}

TEST(JavaVector, OutOfRangeAndNullAreIgnored)
{
    Vector vector;
    Tracked a;
    vector.addElement(nullptr);
    vector.insertElementAt(0, nullptr);
    vector.insertElementAt(1, &a); // beyond the end of an empty vector
    vector.insertElementAt(-1, &a);
    EXPECT_EQ(vector.size(), 0);

    vector.addElement(&a);
    EXPECT_EQ(vector.elementAt(-1), nullptr);
    EXPECT_EQ(vector.elementAt(1), nullptr);
    vector.removeElementAt(1);
    vector.removeElementAt(-1);
    EXPECT_EQ(vector.size(), 1);
    EXPECT_FALSE(vector.contains(nullptr));
    EXPECT_TRUE(vector.contains(&a));

    // A request below the current capacity leaves it at 10. A larger one sets it to exactly 25,
    // not to the next step of ten.
    vector.ensureCapacity(5);
    EXPECT_EQ(vector.capacity(), 10);
    vector.ensureCapacity(25);
    EXPECT_EQ(vector.capacity(), 25);
    EXPECT_EQ(contents(vector), std::vector<Object*>{&a});
    vector.removeAllElements();
}

TEST(JavaVector, HoldsOneReferencePerSlotAndDeletesAtTheLast)
{
    bool destroyed = false;
    auto* element = new Tracked(&destroyed);
    {
        Vector vector;
        vector.addElement(element);
        vector.addElement(element);
        // 3 counts: one for the creator from new, plus one for each of the two slots.
        EXPECT_EQ(countOf(element), 3);

        {
            Ref<Object> got = vector.elementAt(1);
            EXPECT_EQ(got, element);
            // The Ref returned by elementAt adds a fourth count and gives it back when the block
            // ends.
            EXPECT_EQ(countOf(element), 4);
        }
        EXPECT_EQ(countOf(element), 3);

        EXPECT_EQ(element->release(), 2); // the creator lets go; the vector still holds two
        // With the creator's count and one slot's count gone, one count remains, so the element
        // lives until the vector itself is destroyed.
        vector.removeElementAt(0);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed); // the vector's destructor gave up the last reference
}

TEST(JavaVector, RemoveElementScansForwardOnce)
{
    Vector vector;
    Tracked a, b;
    for (Object* element : {&a, &a, &b, &a})
        vector.addElement(element);
    // The second a moves into the index just scanned and is passed over.
    vector.removeElement(&a);
    // Trace: the a at index 0 is removed, leaving a, b, a. The scan resumes at index 1 (b), then
    // removes the a at index 2, so two of the three a's are gone.
    EXPECT_EQ(contents(vector), (std::vector<Object*>{&a, &b}));
    vector.removeAllElements();
}
