#include "Tests/Runtime/Core/Objects/ObjectTestEnvironment.h"

#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The object-model start-up itself comes with the shared test library.
TestClassRegistrar::TestClassRegistrar(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base,
                                       ObjectFactory factory, int32_t size, bool isAbstract, TypeCallback initCallback)
{
    RegisterObjectModelTestClass(destination, classID, name, base, factory, size, initCallback, isAbstract);
}
