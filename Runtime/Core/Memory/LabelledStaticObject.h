/*
 * Holds one heap-allocated T and ties its life to the runtime's start and end through callbacks
 * that receive the holder as their argument. Both modes register Destroy; they differ in whether
 * Create runs inside the constructor or as a callback. Both steps test the object pointer first,
 * so repeating either one does nothing.
 */
#pragma once
#include <cstddef>
#include <cstring>
#include <new>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"

// A process-wide object created at runtime initialisation (mode 1) or at
// once (mode 0), destroyed and freed at runtime clean-up. Used as a static.
template <class T>
class LabelledStaticObject
{
public:
    enum Mode { kCreateNow = 0, kCreateAtInitialize = 1 };

    LabelledStaticObject(const char* areaName, const char* objectName, MemoryLabel label, size_t alignment, Mode mode)
        : m_Label(label), m_Alignment(alignment)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (mode == kCreateNow)
        {
            // The object exists once the constructor returns, so only the clean-up step is
            // registered.
            Create(this);
            RegisterRuntimeInitializeAndCleanup::Register(nullptr, &Destroy, 0, this);
        }
        else
        {
            RegisterRuntimeInitializeAndCleanup::Register(&Create, &Destroy, 0, this);
        }
    }

    // Null until Create has run, and again once Destroy has begun.
    T* Get() const { return m_Object; }
    // The initialise and clean-up steps, for tests that run them by hand.
    void CreateObject() { Create(this); }
    void DestroyObject() { Destroy(this); }

private:
    static void Create(void* self)
    {
        auto* holder = static_cast<LabelledStaticObject*>(self);
        if (holder->m_Object != nullptr)
            return;
        void* memory = AllocateWithLabel(sizeof(T), holder->m_Alignment, holder->m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        holder->m_Object = new (memory) T();
    }
    static void Destroy(void* self)
    {
        auto* holder = static_cast<LabelledStaticObject*>(self);
        T* object = holder->m_Object;
        if (object == nullptr)
            return;
        // Cleared before the destructor runs, so a nested Destroy returns at once.
        holder->m_Object = nullptr;
        object->~T();
        FreeWithLabel(object, holder->m_Label);
    }
    static void CopyName(char (&field)[32], const char* name)
    {
        // The zero fill supplies the terminator: a 40-character name is cut to 31, and a null name
        // becomes empty.
        std::memset(field, 0, sizeof(field));
        if (name != nullptr)
            std::strncpy(field, name, sizeof(field) - 1);
    }

    T* m_Object = nullptr;
    MemoryLabel m_Label;
    size_t m_Alignment;
    char m_AreaName[32];
    char m_ObjectName[32];
};
