#pragma once
#include <cstddef>
#include <cstdint>

namespace gaitrix
{
// A self-relative pointer: the signed distance in bytes from the field's own
// address to its target, 0 for null. A record tree built of these can be
// moved or copied byte for byte and read at any address without fix-ups.
// Copying the field (rather than its bytes) keeps the target: the copy
// stores its own distance to it.
template <class T>
class OffsetPtr
{
public:
    using value_type = T;

    OffsetPtr() : m_Offset(0) {}
    OffsetPtr(T* target) { Set(target); }
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target != nullptr ? static_cast<int64_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this)) : 0;
    }

    bool IsNull() const { return m_Offset == 0; }
    explicit operator bool() const { return m_Offset != 0; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

    // The stored distance, as the blob holds it.
    int64_t GetOffset() const { return m_Offset; }
    void SetOffset(int64_t offset) { m_Offset = offset; }

private:
    int64_t m_Offset;
};

static_assert(sizeof(OffsetPtr<int>) == 8 && alignof(OffsetPtr<int>) == 8, "an OffsetPtr is one 8-byte field");
} // namespace gaitrix
