#pragma once
#include <cstddef>

#include "Runtime/Core/Threads/ThreadSharedObject.h"

// The record that a target and its weak pointers share: the target holds one
// reference and clears what GetTarget answers when it dies; each weak pointer
// holds one more. Each pointee class derives its own record.
class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData>
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : ThreadSharedObject(label) {}
    virtual ~WeakPtrSharedData() {}
    // The target, or null once it died.
    virtual void* GetTarget() const = 0;
};

static_assert(sizeof(WeakPtrSharedData) == 16, "virtual table, label and reference count");
