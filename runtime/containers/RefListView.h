// A read-only view of a list of Refs that hands out plain pointers: what a class gives its readers when
// it owns the list itself. Readers may ask its size, index it and walk it; they take no counts, so the
// view is good only while the list it shows is left alone (copy the pointers out, or hold them, before
// anything that may change the list runs).
#pragma once

#include "runtime/Ref.h"

#include <cstddef>
#include <iterator>
#include <vector>

template <class T> class RefListView {
    using List = std::vector<Ref<T>>;

public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        iterator() = default;
        explicit iterator(typename List::const_iterator at) : at(at) {}

        T* operator*() const { return at->get(); }
        T* operator[](difference_type n) const { return at[n].get(); }
        iterator& operator++()
        {
            ++at;
            return *this;
        }
        iterator operator++(int)
        {
            iterator was = *this;
            ++at;
            return was;
        }
        iterator& operator--()
        {
            --at;
            return *this;
        }
        iterator operator--(int)
        {
            iterator was = *this;
            --at;
            return was;
        }
        iterator& operator+=(difference_type n)
        {
            at += n;
            return *this;
        }
        iterator& operator-=(difference_type n)
        {
            at -= n;
            return *this;
        }
        iterator operator+(difference_type n) const { return iterator(at + n); }
        iterator operator-(difference_type n) const { return iterator(at - n); }
        difference_type operator-(const iterator& other) const { return at - other.at; }
        bool operator==(const iterator& other) const { return at == other.at; }
        bool operator!=(const iterator& other) const { return at != other.at; }
        bool operator<(const iterator& other) const { return at < other.at; }
        bool operator>(const iterator& other) const { return at > other.at; }
        bool operator<=(const iterator& other) const { return at <= other.at; }
        bool operator>=(const iterator& other) const { return at >= other.at; }

    private:
        typename List::const_iterator at;
    };
    using const_iterator = iterator;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using value_type = T*;
    using size_type = std::size_t;

    explicit RefListView(const List& list) : list(&list) {}

    iterator begin() const { return iterator(list->begin()); }
    iterator end() const { return iterator(list->end()); }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }
    std::size_t size() const { return list->size(); }
    bool empty() const { return list->empty(); }
    T* operator[](std::size_t index) const { return (*list)[index].get(); }
    T* front() const { return list->front().get(); }
    T* back() const { return list->back().get(); }
    // The pointers as they are now, for a walk during which the list may change (they still own nothing).
    std::vector<T*> toVector() const { return std::vector<T*>(begin(), end()); }

private:
    const List* list;
};
