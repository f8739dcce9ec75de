#pragma once
#include <cstddef>
#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"

class TypeRegistry;

// What a class's own unit adds to its row of the native class table.
struct NativeClassImplementation
{
    ObjectFactory factory = nullptr;
    int32_t size = 0;
    TypeCallback initCallback = nullptr;
    TypeCallback postInitCallback = nullptr;
    TypeCallback cleanupCallback = nullptr;
    const TypeAttribute* attributes = nullptr;
    size_t attributeCount = 0;
};

// Optional parts of a class's registration.
struct NativeClassOptions
{
    // Replaces the default factory. Objects are freed with FreeWithLabel under
    // their label, so a factory allocates with AllocateWithLabel.
    ObjectFactory factory = nullptr;
    TypeCallback initCallback = nullptr;
    TypeCallback postInitCallback = nullptr;
    TypeCallback cleanupCallback = nullptr;
    const TypeAttribute* attributes = nullptr;
    size_t attributeCount = 0;
};

// The default factory: the class's object in memory of the given label.
template <class T>
Object* ProduceNativeObject(MemoryLabel label, ObjectCreationMode)
{
    return new (AllocateWithLabel(sizeof(T), alignof(T), label, kAllocateOptionNone, __FILE__, __LINE__)) T(label);
}

template <class T>
NativeClassImplementation MakeNativeClassImplementation(const NativeClassOptions& options = {})
{
    NativeClassImplementation implementation;
    if constexpr (!std::is_abstract_v<T>)
        implementation.factory = &ProduceNativeObject<T>;
    if (options.factory != nullptr)
        implementation.factory = options.factory;
    implementation.size = static_cast<int32_t>(sizeof(T));
    implementation.initCallback = options.initCallback;
    implementation.postInitCallback = options.postInitCallback;
    implementation.cleanupCallback = options.cleanupCallback;
    implementation.attributes = options.attributes;
    implementation.attributeCount = options.attributeCount;
    return implementation;
}

// Static initialisers of class units call this; the slots are constant-
// initialised, so the order of static initialisation does not matter.
void SetNativeClassImplementation(int32_t nativeClassIndex, const NativeClassImplementation& implementation);
const NativeClassImplementation& GetNativeClassImplementation(int32_t nativeClassIndex);

struct NativeClassRegistrar
{
    NativeClassRegistrar(int32_t nativeClassIndex, const NativeClassImplementation& implementation)
    {
        SetNativeClassImplementation(nativeClassIndex, implementation);
    }
};

// In a class's source: KESTU_REGISTER_NATIVE_CLASS(Camera) or, for a class in a
// namespace, KESTU_REGISTER_NATIVE_CLASS_AS(UI::Canvas, Canvas); options as
// designated initialisers: KESTU_REGISTER_NATIVE_CLASS(TagManager, {.attributes = ...}).
#define KESTU_REGISTER_NATIVE_CLASS_AS(Type, RowName, ...) \
    static const NativeClassRegistrar s_NativeClassRegistrar_##RowName(NativeClassIndex::RowName, MakeNativeClassImplementation<Type>(__VA_ARGS__))
#define KESTU_REGISTER_NATIVE_CLASS(Type, ...) KESTU_REGISTER_NATIVE_CLASS_AS(Type, Type, __VA_ARGS__)

// Registers the non-object types, then every row of the native class table
// with what its unit added (a row whose unit is not linked registers without
// factory). Abstract rows never get a factory.
void RegisterNativeClassList(TypeRegistry& registry);
void RegisterNativeClassList();
