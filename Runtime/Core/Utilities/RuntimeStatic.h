#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"

// Longest area or object name kept by a runtime static; longer names are cut.
constexpr size_t kRuntimeStaticNameLength = 31;

// A global object whose storage is taken under its own label and alignment at
// runtime initialisation (or at once, during static initialisation) and given
// back at runtime clean-up; until then, and after it, Get answers null.
// Declare it at namespace scope; main thread only.
template <typename T>
class RuntimeStatic
{
public:
    RuntimeStatic(const char* name, const char* areaName, MemoryLabel label, bool createAtInitialise = true, int32_t order = 0,
                  size_t alignment = alignof(T),
                  RuntimeInitializeAndCleanupRegistry& registry = RuntimeInitializeAndCleanupRegistry::Get())
        : m_Label(label), m_Alignment(alignment)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_Name, name);
        if (!createAtInitialise)
            Create(this);
        registry.Register(createAtInitialise ? &RuntimeStatic::Create : nullptr, &RuntimeStatic::Destroy, order, this);
    }
    RuntimeStatic(const RuntimeStatic&) = delete;
    RuntimeStatic& operator=(const RuntimeStatic&) = delete;

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    const char* GetName() const { return m_Name; }
    const char* GetAreaName() const { return m_AreaName; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    static void CopyName(char (&target)[kRuntimeStaticNameLength + 1], const char* source)
    {
        size_t i = 0;
        for (; source != nullptr && source[i] != '\0' && i < kRuntimeStaticNameLength; ++i)
            target[i] = source[i];
        target[i] = '\0';
    }

    static void Create(void* userData)
    {
        RuntimeStatic* self = static_cast<RuntimeStatic*>(userData);
        if (self->m_Object != nullptr)
            return;
        void* storage = AllocateWithLabel(sizeof(T), self->m_Alignment, self->m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        self->m_Object = new (storage) T();
    }

    static void Destroy(void* userData)
    {
        RuntimeStatic* self = static_cast<RuntimeStatic*>(userData);
        if (self->m_Object == nullptr)
            return;
        self->m_Object->~T();
        FreeWithLabel(self->m_Object, self->m_Label);
        self->m_Object = nullptr;
    }

    T* m_Object = nullptr;
    MemoryLabel m_Label;
    uint64_t m_Alignment;
    char m_AreaName[kRuntimeStaticNameLength + 1];
    char m_Name[kRuntimeStaticNameLength + 1];
};
