#pragma once
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"

// The object-model start-up that the player runs, for the whole test binary:
// runtime initialisation, the native class list plus the test classes, the
// runtime type indices, the message table, the manager class table, the class
// callbacks and the message bit table. Test classes register through
// TestClassRegistrar before it runs.

// Class IDs of test classes start here, far from every engine class.
constexpr ClassID kFirstTestClassID = 900000;

struct TestClassRegistrar
{
    TestClassRegistrar(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                       int32_t size, bool isAbstract = false, TypeCallback initCallback = nullptr);
};

// A test class with its own type record: inside the class body.
#define KESTU_TEST_OBJECT_CLASS(Class, Base) \
    KESTU_DECLARE_OBJECT_CLASS(Class, Base, &s_TypeRecord) \
public:                                      \
    static TypeRecord s_TypeRecord;          \
                                             \
private:

// In the test's source: the record and its registration.
#define KESTU_REGISTER_TEST_CLASS(Class, classID, ...)                                                              \
    TypeRecord Class::s_TypeRecord = kUnregisteredTypeRecord;                                                       \
    static const TestClassRegistrar s_TestClassRegistrar_##Class(&Class::s_TypeRecord, classID, #Class,             \
                                                                  Class::Super::GetTypeRecordStatic(),              \
                                                                  &ProduceNativeObject<Class>, sizeof(Class), ##__VA_ARGS__)

// Makes an object of the class registered with a new runtime ID.
template <class T>
T* CreateTestObject(MemoryLabel label = kMemBaseObject)
{
    return static_cast<T*>(Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, label, kCreateObjectDefault));
}
