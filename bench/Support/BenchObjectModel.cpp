/*
 * Collects bench class registrations and hands them to the object model's single start-up.
 */
#include "bench/Support/BenchObjectModel.h"

#include "Runtime/Core/Objects/ObjectModelStartUp.h"

namespace
{
// A function-local static, so registrars running in static initialisers find the list constructed
// whatever their order.
dynamic_array<ClassRegistrationRecord>& BenchClasses()
{
    static dynamic_array<ClassRegistrationRecord> classes(kMemPermanent);
    return classes;
}
} // namespace

void RegisterBenchClass(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                        int32_t size)
{
    BenchClasses().push_back(MakeExtraClassRegistration(destination, classID, name, base, factory, size));
}

void StartBenchObjectModel()
{
    static bool started = false;
    if (started)
        return;
    // Set before the start-up, so a nested call returns at once.
    started = true;
    StartObjectModel(BenchClasses());
}
