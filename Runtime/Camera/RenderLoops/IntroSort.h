/*
 * Sorts in two stages: partitioning leaves short ranges unsorted inside but in the right order
 * among themselves, and one insertion pass over the whole array then finishes them. A range whose
 * depth budget runs out goes to heapsort, which keeps the worst case at O(n log n). The helpers
 * share one comparator object by reference.
 */
#pragma once
#include <cstdint>
#include <utility>

// An introspective sort: quicksort with a median-of-three pivot, heapsort once
// the recursion gets too deep, and insertion sort for ranges below 32
// entries, where it beats both. Unstable. Less(a, b) must be a strict weak
// order.
namespace IntroSortDetail
{
constexpr int32_t kInsertionSortBelow = 32;

template <class T, class Less>
void InsertionSort(T* first, T* last, Less& less)
{
    for (T* i = first + 1; i < last; ++i)
    {
        T value = std::move(*i);
        T* j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

template <class T, class Less>
void SiftDown(T* first, intptr_t start, intptr_t count, Less& less)
{
    // Expects both subtrees below start to be max-heaps already; the entry sinks past its larger
    // child until neither child is greater.
    intptr_t root = start;
    for (intptr_t child = 2 * root + 1; child < count; child = 2 * root + 1)
    {
        if (child + 1 < count && less(first[child], first[child + 1]))
            ++child;
        if (!less(first[root], first[child]))
            return;
        std::swap(first[root], first[child]);
        root = child;
    }
}

template <class T, class Less>
void HeapSort(T* first, T* last, Less& less)
{
    const intptr_t count = last - first;
    // Starts at the last entry that has a child: index 19 for 40 entries.
    for (intptr_t start = count / 2 - 1; start >= 0; --start)
        SiftDown(first, start, count, less);
    for (intptr_t end = count - 1; end > 0; --end)
    {
        std::swap(first[0], first[end]);
        SiftDown(first, 0, end, less);
    }
}

template <class T, class Less>
void IntroSortLoop(T* first, T* last, int32_t depth, Less& less)
{
    while (last - first >= kInsertionSortBelow)
    {
        if (depth-- == 0)
        {
            HeapSort(first, last, less);
            return;
        }
        T* middle = first + (last - first) / 2;
        // Median of three into *first, which then serves as the pivot.
        T* a = first + 1;
        T* c = last - 1;
        if (less(*middle, *a))
            std::swap(*middle, *a);
        if (less(*c, *middle))
            std::swap(*c, *middle);
        if (less(*middle, *a))
            std::swap(*middle, *a);
        std::swap(*first, *middle);
        T* left = first + 1;
        T* right = last;
        for (;;)
        {
            // Neither scan needs a bounds check: the median step left an entry not above the pivot
            // at first + 1 and one not below it at last - 1, and each swap leaves new stops behind
            // it.
            while (less(*left, *first))
                ++left;
            --right;
            while (less(*first, *right))
                --right;
            if (!(left < right))
                break;
            std::swap(*left, *right);
            ++left;
        }
        // Only the right part recurses; the loop goes on with the left part, which still holds the
        // pivot.
        IntroSortLoop(left, last, depth, less);
        last = left;
    }
}
}

template <class T, class Less>
void IntroSort(T* first, T* last, Less less)
{
    if (last - first < 2)
        return;
    int32_t depth = 0;
    // Two levels for each halving: 1000 entries take nine halvings to reach 1, so the depth is 18.
    for (intptr_t n = last - first; n > 1; n >>= 1)
        depth += 2;
    IntroSortDetail::IntroSortLoop(first, last, depth, less);
    IntroSortDetail::InsertionSort(first, last, less);
}
