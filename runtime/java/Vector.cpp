/*
 * Keeps the elements in the first count_ slots of a heap array of Ref<Object>, in insertion order.
 * An add to a full array first calls ensureCapacity with ten more slots, which carries the live
 * slots into a new array of exactly that size. Removals shift the tail down, so the elements
 * always stay contiguous.
 */
#include "runtime/java/Vector.h"

#include <algorithm>

namespace java {

Vector::Vector() : items(new Ref<Object>[initialCapacity]) {}

Vector::~Vector()
{
    removeAllElements();
}

void Vector::ensureCapacity(unsigned n)
{
    if (n <= static_cast<unsigned>(initialCapacity) || n < static_cast<unsigned>(count_))
        return;
    std::unique_ptr<Ref<Object>[]> grown(new Ref<Object>[n]);
    // Only the first count_ slots are carried over; the old array is freed when items takes the
    // new one.
    std::move(items.get(), items.get() + count_, grown.get());
    items = std::move(grown);
    capacity_ = static_cast<int>(n);
}

void Vector::addElement(Object* element)
{
    if (!element)
        return;
    if (count_ == capacity_)
        ensureCapacity(static_cast<unsigned>(capacity_ + growth));
    items[count_++] = Ref<Object>(element);
}

void Vector::insertElementAt(int index, Object* element)
{
    if (!element || index < 0 || index > count_)
        return;
    if (count_ == capacity_)
        ensureCapacity(static_cast<unsigned>(capacity_ + growth));
    // Shifts slots index..count_-1 up by one, working from the back so no slot is overwritten
    // before it has moved; with count 3 and index 1, slot 2 goes to 3, then slot 1 to 2, freeing
    // slot 1.
    std::move_backward(items.get() + index, items.get() + count_, items.get() + count_ + 1);
    items[index] = Ref<Object>(element);
    ++count_;
}

Ref<Object> Vector::elementAt(int index)
{
    if (index < 0 || index >= count_)
        return nullptr;
    return items[index];
}

void Vector::removeElementAt(int index)
{
    if (index < 0 || index >= count_)
        return;
    // The removed element is held in this local until return, so its reference is given up only
    // after the tail has shifted down over its slot.
    Ref<Object> element = std::move(items[index]);
    std::move(items.get() + index + 1, items.get() + count_, items.get() + index);
    --count_;
}

void Vector::removeElement(Object* element)
{
    // An equal pointer that moves down into the index just scanned is not looked at again.
    for (int i = 0; i < count_; ++i) {
        if (items[i] == element)
            removeElementAt(i);
    }
}

void Vector::removeAllElements()
{
    int n = count_;
    // Setting count_ to zero first means the vector already reads as empty while its slots are
    // reset.
    count_ = 0;
    for (int i = 0; i < n; ++i)
        items[i].reset();
}

int Vector::size()
{
    return count_;
}

bool Vector::contains(Object* element)
{
    // Compares pointers, not object equality; a null argument answers false without a scan.
    return element && std::find(items.get(), items.get() + count_, element) != items.get() + count_;
}

} // namespace java
