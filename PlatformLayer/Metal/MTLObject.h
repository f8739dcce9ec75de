#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "PlatformLayer/Foundation/NSObject.h"

// The base of every Metal object: a reference count that any thread may
// change (command buffers are held by the GPU thread while the device thread
// drops them) and a debug label. Objects are made with one reference held by
// the maker; StrongRef holds the others.
class MTLObject
{
public:
    MTLObject() = default;
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;

    void Retain() { m_RetainCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t GetRetainCount() const { return m_RetainCount.load(std::memory_order_relaxed); }

    // Null clears the label. Set and read on the thread that encodes.
    void setLabel(const char* label);
    bool hasLabel() const { return m_HasLabel; }
    const std::string& label() const { return m_Label; }

protected:
    virtual ~MTLObject() = default;

private:
    std::atomic<int32_t> m_RetainCount{1};
    std::string m_Label;
    bool m_HasLabel = false;
};

template <class T>
using MTLRef = StrongRef<T>;

// A new object held by the returned reference alone.
template <class T, class... Arguments>
MTLRef<T> MTLMake(Arguments&&... arguments)
{
    return MTLRef<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}
