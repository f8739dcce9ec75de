#pragma once
#include <cstdint>
#include <utility>

// Reference-counted platform objects: made with one reference held by the
// maker, freed when the last reference goes. Main thread.
class NSObject
{
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    void Retain() { ++m_RetainCount; }
    void Release()
    {
        if (--m_RetainCount == 0)
            delete this;
    }
    int32_t GetRetainCount() const { return m_RetainCount; }

protected:
    virtual ~NSObject() = default;

private:
    int32_t m_RetainCount = 1;
};

// A strong reference: retains what it is given, releases on reset and
// destruction.
template <class T>
class StrongRef
{
public:
    StrongRef() = default;
    explicit StrongRef(T* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->Retain();
    }
    StrongRef(const StrongRef& other) : StrongRef(other.m_Object) {}
    StrongRef(StrongRef&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    StrongRef& operator=(StrongRef other) noexcept
    {
        std::swap(m_Object, other.m_Object);
        return *this;
    }
    ~StrongRef() { reset(); }

    // Takes over the maker's reference of a new object.
    static StrongRef Adopt(T* object)
    {
        StrongRef reference;
        reference.m_Object = object;
        return reference;
    }

    void reset()
    {
        if (m_Object != nullptr)
            std::exchange(m_Object, nullptr)->Release();
    }

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(const T* object) const { return m_Object == object; }

private:
    T* m_Object = nullptr;
};

// A new object held by the returned reference alone.
template <class T, class... Arguments>
StrongRef<T> MakeObject(Arguments&&... arguments)
{
    return StrongRef<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}
