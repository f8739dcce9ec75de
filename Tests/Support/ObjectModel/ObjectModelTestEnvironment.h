#pragma once
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"

// Linking this library starts the object model once for the whole test
// binary, as the player does: runtime initialisation, the native class list
// and the test classes, type indices, the message table, the manager class
// table, the class callbacks and the message bits.

// Class IDs of test classes start here, far from every engine class.
constexpr ClassID kFirstObjectModelTestClassID = 910000;

// A test class with its own record: KESTU_DECLARE_OBJECT_CLASS(Class, Base,
// &s_TypeRecord) in the body, then in the source KESTU_TEST_CLASS(Class, id)
// or KESTU_TEST_CLASS_WITH_BASE(Class, id, &NativeType::RectTransform) to
// register it under another base record than its C++ base's.
// The init callback runs with the other class callbacks, after the message
// table is numbered and before the message bits are built: the place to
// register message handlers.
void RegisterObjectModelTestClass(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                                  int32_t size, TypeCallback initCallback, bool isAbstract = false);

struct ObjectModelTestClassRegistrar
{
    ObjectModelTestClassRegistrar(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                                  int32_t size, TypeCallback initCallback = nullptr)
    {
        RegisterObjectModelTestClass(destination, classID, name, base, factory, size, initCallback);
    }
};

#define KESTU_TEST_CLASS_WITH_BASE(Class, classID, baseRecord, ...)                                                      \
    TypeRecord Class::s_TypeRecord = kUnregisteredTypeRecord;                                                            \
    static const ObjectModelTestClassRegistrar s_Registrar_##Class(&Class::s_TypeRecord, classID, #Class, baseRecord,  \
                                                                    &ProduceNativeObject<Class>, sizeof(Class), ##__VA_ARGS__)
#define KESTU_TEST_CLASS(Class, classID, ...) KESTU_TEST_CLASS_WITH_BASE(Class, classID, Class::Super::GetTypeRecordStatic(), ##__VA_ARGS__)

// An object of the class, registered under a new runtime instance ID.
template <class T>
T* NewTestObject(MemoryLabel label = kMemBaseObject)
{
    return static_cast<T*>(Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, label, kCreateObjectDefault));
}
