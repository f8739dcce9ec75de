#pragma once
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"

// Linking this library starts the object model once for the whole test
// binary, as the player does: the main thread's memory set-up, runtime
// initialisation, the native class list and the test classes, type indices,
// the message table, the manager class table, the class callbacks and the
// message bits.

// The start-up and shut-down themselves, for binaries that run without the
// test framework's environments (the fuzz targets).
void StartObjectModelForTests();
void StopObjectModelForTests();

// Class IDs of test classes start here, far from every engine class.
constexpr ClassID kFirstTestClassID = 900000;

// Registers a test class with the start-up above; call it from a static
// initialiser (the registrar below). The init callback runs with the other
// class callbacks, after the message table is numbered and before the message
// bits are built: the place to register message handlers.
void RegisterObjectModelTestClass(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                                  int32_t size, TypeCallback initCallback, bool isAbstract = false);

struct TestClassRegistrar
{
    TestClassRegistrar(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                       int32_t size, bool isAbstract = false, TypeCallback initCallback = nullptr)
    {
        RegisterObjectModelTestClass(destination, classID, name, base, factory, size, initCallback, isAbstract);
    }
};

// A test class with its own type record: KESTU_TEST_OBJECT_CLASS(Class, Base)
// inside the class body, then KESTU_REGISTER_TEST_CLASS(Class, id[, isAbstract,
// initCallback]) in the source. KESTU_REGISTER_TEST_CLASS_WITH_BASE registers
// it under another base record than its C++ base's.
#define KESTU_TEST_OBJECT_CLASS(Class, Base) \
    KESTU_DECLARE_OBJECT_CLASS(Class, Base, &s_TypeRecord) \
public:                                      \
    static TypeRecord s_TypeRecord;          \
                                             \
private:

#define KESTU_REGISTER_TEST_CLASS_WITH_BASE(Class, classID, baseRecord, ...)                                         \
    TypeRecord Class::s_TypeRecord = kUnregisteredTypeRecord;                                                       \
    static const TestClassRegistrar s_TestClassRegistrar_##Class(&Class::s_TypeRecord, classID, #Class, baseRecord, \
                                                                  &ProduceNativeObject<Class>, sizeof(Class), ##__VA_ARGS__)
#define KESTU_REGISTER_TEST_CLASS(Class, classID, ...) \
    KESTU_REGISTER_TEST_CLASS_WITH_BASE(Class, classID, Class::Super::GetTypeRecordStatic(), ##__VA_ARGS__)

// An object of the class, registered under a new runtime instance ID.
template <class T>
T* NewTestObject(MemoryLabel label = kMemBaseObject)
{
    return static_cast<T*>(Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, label, kCreateObjectDefault));
}

// The same, reset to its defaults and awake, as the engine makes one.
template <class T>
T* NewAwakeTestObject(MemoryLabel label = kMemBaseObject)
{
    T* object = NewTestObject<T>(label);
    object->Reset();
    object->AwakeAfterLoad(0);
    return object;
}
