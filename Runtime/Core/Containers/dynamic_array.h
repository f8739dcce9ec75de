/*
 * Manages one contiguous block, building and destroying elements by hand in raw labelled memory.
 * Appends, resizes and inserts compare the needed size with the capacity, and growth ends in
 * reserve, which either passes the block to the reallocator or relocates the elements into a new
 * one. Helpers choose at compile time between byte copies and constructor calls, depending on the
 * element type. Growth invalidates pointers and iterators into the array. Indexing, front, back
 * and pop_back check nothing, so callers must stay within the size.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Memory/Allocation.h"

// The engine's growable array. Its storage is allocated under the array's
// memory label; it can also lend foreign storage (the top capacity bit marks
// storage it does not own, which it never frees or reallocates, only
// replaces). Appending doubles the capacity (1, 2, 4, ...).
template <typename T>
class dynamic_array
{
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray) : m_data(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    dynamic_array(size_t count, MemoryLabel label) : dynamic_array(label) { resize_initialized(count, T(), true); }
    dynamic_array(size_t count, const T& value, MemoryLabel label = kMemDynamicArray) : dynamic_array(label) { resize_initialized(count, value, true); }
    dynamic_array(std::initializer_list<T> values, MemoryLabel label = kMemDynamicArray) : dynamic_array(label) { assign(values.begin(), values.end()); }
    // `dynamic_array<uint8_t> bytes{kMemFile}` names the label: without this
    // overload the label would convert to an element and the array would
    // start with one value. An exact match, so it beats the element list.
    template <typename Label>
        requires(std::is_same_v<Label, MemoryLabel> && !std::is_same_v<T, MemoryLabel>)
    dynamic_array(std::initializer_list<Label> label) : dynamic_array(*label.begin())
    {
    }

    // The copy takes the source's label and exactly the source's size.
    dynamic_array(const dynamic_array& other) : dynamic_array(other.get_memory_label())
    {
        if (!other.empty())
        {
            // The size is still 0 here, so reserve finds no elements to relocate.
            reserve(other.m_size);
            CopyConstruct(m_data, other.m_data, other.m_size);
            m_size = other.m_size;
        }
    }
    // The not-owned bit travels inside the capacity, so lent storage is still lent after the move.
    // The source ends up empty but keeps its label.
    dynamic_array(dynamic_array&& other) noexcept
        : m_data(other.m_data), m_label(other.m_label), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    ~dynamic_array() { clear_dealloc(); }

    // Keeps this array's label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        // Self-assignment must stop here, because assign destroys the old elements before it
        // copies the new ones.
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            // Runs before the label is replaced, so the old block is freed under the label it was
            // held with.
            clear_dealloc();
            m_data = other.m_data;
            m_label = other.m_label;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_data = nullptr;
            other.m_size = 0;
            other.m_capacity = 0;
        }
        return *this;
    }

    // The source range must not overlap this array's elements, which are destroyed first. Storage
    // that is already large enough is reused, so the capacity never shrinks here.
    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        DestroyRange(m_data, m_size);
        // With the size at 0, a following reserve does not relocate elements that are already
        // destroyed.
        m_size = 0;
        if (count > capacity())
            reserve(count);
        CopyConstruct(m_data, first, count);
        m_size = count;
    }

    // Lends foreign storage of (last - first) elements; never freed by the array.
    void assign_external(T* first, T* last)
    {
        clear_dealloc();
        m_data = first;
        m_size = static_cast<size_t>(last - first);
        // Lending 10 elements gives size 10 and capacity 10 with bit 63 set. The array therefore
        // counts as full, and the next append copies everything into owned storage of 20. The
        // lender must keep its storage valid until then.
        m_capacity = m_size | kNotOwnedBit;
    }

    // Only ever grows. Lent storage and elements that need their constructors run go to a new
    // block; otherwise the reallocator carries the bytes over.
    void reserve(size_t count)
    {
        if (count <= capacity())
            return;
        if (!owns_data() || !std::is_trivially_copyable_v<T>)
        {
            T* storage = Allocate(count);
            RelocateInto(storage);
            if (owns_data() && m_data != nullptr)
                FreeWithLabel(m_data, get_memory_label());
            m_data = storage;
        }
        else
        {
            m_data = static_cast<T*>(ReallocateWithLabel(m_data, count * sizeof(T), alignof(T), get_memory_label(),
                                                         kAllocateOptionNone, __FILE__, __LINE__));
        }
        // Storing the plain count also clears the not-owned bit, since the storage now belongs to
        // this array.
        m_capacity = count;
    }

    void push_back(const T& value)
    {
        if (m_size == capacity())
        {
            T copy(value); // value may live in this array
            GrowForOneMore();
            new (m_data + m_size) T(std::move(copy));
        }
        else
        {
            new (m_data + m_size) T(value);
        }
        ++m_size;
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size == capacity())
            GrowForOneMore();
        T* element = new (m_data + m_size) T(std::forward<Args>(args)...);
        // Raised only once the constructor has returned, so the size never counts an element that
        // was not built.
        ++m_size;
        return *element;
    }

    // Grows the size by one and answers the new last element for the caller to fill.
    T& emplace_back_uninitialized()
    {
        static_assert(std::is_trivially_default_constructible_v<T>, "uninitialised elements need a trivial type");
        if (m_size == capacity())
            GrowForOneMore();
        return m_data[m_size++];
    }

    void pop_back()
    {
        // The array must not be empty, or the unsigned size would wrap. Once lowered, the size is
        // the index of the element to destroy.
        --m_size;
        m_data[m_size].~T();
    }

    // New elements are left unwritten. Without exact, a needed growth takes at
    // least twice the capacity.
    void resize_uninitialized(size_t count, bool exact = false)
    {
        static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                      "uninitialised elements need a trivial type");
        GrowForSize(count, exact);
        // A smaller count needs nothing more: the assertion above rules out destructors that would
        // have to run, and the storage stays.
        m_size = count;
    }

    // Shrinking from 5 to 3 destroys elements 3 and 4 and keeps the capacity. Growing builds
    // copies of value from the old size upwards.
    void resize_initialized(size_t count, const T& value = T(), bool exact = false)
    {
        if (count <= m_size)
        {
            DestroyRange(m_data + count, m_size - count);
            m_size = count;
            return;
        }
        if (count > capacity())
        {
            T copy(value); // value may live in this array
            GrowForSize(count, exact);
            Fill(count, copy);
        }
        else
        {
            Fill(count, value);
        }
    }
    void resize(size_t count) { resize_initialized(count); }

    iterator insert(iterator position, size_t count, const T& value)
    {
        // Kept as an index because opening the gap may move the storage and leave position
        // dangling.
        const size_t index = static_cast<size_t>(position - m_data);
        // Copied before the gap opens, since value may be an element that is about to shift.
        T copy(value);
        OpenGap(index, count);
        for (size_t i = 0; i < count; ++i)
            new (m_data + index + i) T(copy);
        return m_data + index;
    }
    iterator insert(iterator position, const T& value) { return insert(position, 1, value); }
    // The source range must lie outside this array, because the gap is opened before the range is
    // read.
    iterator insert(iterator position, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(position - m_data);
        const size_t count = static_cast<size_t>(last - first);
        OpenGap(index, count);
        CopyConstruct(m_data + index, first, count);
        return m_data + index;
    }

    // Erasing [1, 3) from five elements destroys 1 and 2, moves 3 and 4 into their places and
    // leaves size 3. The result points at the element that followed the range, or at the end if
    // there was none.
    iterator erase(iterator first, iterator last)
    {
        const size_t index = static_cast<size_t>(first - m_data);
        const size_t count = static_cast<size_t>(last - first);
        DestroyRange(first, count);
        MoveDown(index, count);
        // Lowered after MoveDown, which works out the length of the tail from the old size.
        m_size -= count;
        return m_data + index;
    }
    iterator erase(iterator position) { return erase(position, position + 1); }
    // Moves the last element into the erased one's place.
    void erase_swap_back(iterator position)
    {
        // Skipped for the last element, which would otherwise be moved onto itself.
        if (position != m_data + m_size - 1)
            *position = std::move(m_data[m_size - 1]);
        pop_back();
    }

    // Destroys the elements and keeps the storage.
    void clear()
    {
        DestroyRange(m_data, m_size);
        m_size = 0;
    }
    // Destroys the elements and frees owned storage; foreign storage is only forgotten.
    void clear_dealloc()
    {
        DestroyRange(m_data, m_size);
        // Ownership is read from the capacity, so the capacity may be reset only after this test.
        if (m_data != nullptr && owns_data())
            FreeWithLabel(m_data, get_memory_label());
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    // Labels change hands along with the blocks, so each block is still freed under its own label.
    // Ownership moves within the capacity.
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity & ~kNotOwnedBit; }
    bool owns_data() const { return (m_capacity & kNotOwnedBit) == 0; }

    T& operator[](size_t index) { return m_data[index]; }
    const T& operator[](size_t index) const { return m_data[index]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }

    MemoryLabel get_memory_label() const { return static_cast<MemoryLabel>(m_label); }
    // Moves no storage: a block already held will be reallocated or freed under the new label.
    void set_memory_label(MemoryLabel label) { m_label = label; }

private:
    static constexpr uint64_t kNotOwnedBit = uint64_t(1) << 63;

    T* Allocate(size_t count)
    {
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), alignof(T), get_memory_label(), kAllocateOptionNone, __FILE__, __LINE__));
    }

    void GrowForOneMore() { reserve(capacity() == 0 ? 1 : capacity() * 2); }

    void GrowForSize(size_t count, bool exact)
    {
        if (count <= capacity())
            return;
        const size_t doubled = capacity() * 2;
        // From capacity 8, a request for 9 takes 16, or just 9 when exact; a request for 20 takes
        // 20 either way.
        reserve(exact || count >= doubled ? count : doubled);
    }

    // The capacity must already cover count. Existing elements are not touched, as building starts
    // at the old size.
    void Fill(size_t count, const T& value)
    {
        for (size_t i = m_size; i < count; ++i)
            new (m_data + i) T(value);
        m_size = count;
    }

    // Makes room for count elements at index, shifting the tail up.
    void OpenGap(size_t index, size_t count)
    {
        if (m_size + count > capacity())
        {
            const size_t doubled = capacity() * 2;
            // With size 6 and capacity 8, inserting 3 needs 9 and takes 16, while inserting 12
            // needs 18 and takes exactly 18.
            reserve(doubled > m_size + count ? doubled : m_size + count);
        }
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // The old and new places of the tail overlap when it is longer than the gap, which
            // memcpy does not allow.
            std::memmove(static_cast<void*>(m_data + index + count), m_data + index, (m_size - index) * sizeof(T));
        }
        else
        {
            // Working from the back, each element lands past the old end or in a slot already
            // vacated. From the front it would overwrite elements not yet moved.
            for (size_t i = m_size; i-- > index;)
            {
                new (m_data + i + count) T(std::move(m_data[i]));
                m_data[i].~T();
            }
        }
        // The size now counts the gap, so the caller must build an element in each of its slots
        // straight away.
        m_size += count;
    }

    // Moves the elements after [index, index + count) down over that range.
    void MoveDown(size_t index, size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // An empty array has no storage: memmove must not see its null pointer.
            if (m_size - index - count != 0)
                std::memmove(static_cast<void*>(m_data + index), m_data + index + count, (m_size - index - count) * sizeof(T));
        }
        else
        {
            // Runs from the front: slot i was emptied either by the caller's destruction of the
            // range or by an earlier step of this loop.
            for (size_t i = index; i + count < m_size; ++i)
            {
                new (m_data + i) T(std::move(m_data[i + count]));
                m_data[i + count].~T();
            }
        }
    }

    // Reads the old pointer, size and ownership, so reserve must call it before replacing them.
    // Owned elements are destroyed once moved, leaving only raw memory to free.
    void RelocateInto(T* storage)
    {
        if (!owns_data())
        {
            CopyConstruct(storage, m_data, m_size); // foreign elements stay as they are
            return;
        }
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (m_size != 0)
                std::memcpy(static_cast<void*>(storage), m_data, m_size * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < m_size; ++i)
            {
                new (storage + i) T(std::move(m_data[i]));
                m_data[i].~T();
            }
        }
    }

    // Target slots must be raw memory, since nothing in them is destroyed first, and the two
    // ranges must not overlap.
    static void CopyConstruct(T* target, const T* source, size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // Either pointer may be null when there is nothing to copy, and memcpy must not be
            // given one even for zero bytes.
            if (count != 0)
                std::memcpy(static_cast<void*>(target), source, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (target + i) T(source[i]);
        }
    }

    void DestroyRange(T* first, size_t count)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            // Elements of foreign storage belong to its owner.
            if (owns_data())
            {
                for (size_t i = 0; i < count; ++i)
                    first[i].~T();
            }
        }
    }

    T* m_data;
    int32_t m_label;
    uint64_t m_size;
    uint64_t m_capacity; // bits 0-62 capacity; bit 63 set: storage not owned
};
