#pragma once
#include "Runtime/Core/Objects/TypeRecord.h"

// The object model of the bench binary, started once for all benchmarks that
// need it, as the player starts it: the main thread's memory set-up, runtime
// initialisation, the native classes and every bench class, type indices,
// the message table, the manager class table and the class callbacks.

// Adds a bench class to the start-up; from a static initialiser (the
// registrar below), before the first StartBenchObjectModel.
void RegisterBenchClass(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                        int32_t size);

struct BenchClassRegistrar
{
    BenchClassRegistrar(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                        int32_t size)
    {
        RegisterBenchClass(destination, classID, name, base, factory, size);
    }
};

// Runs the start-up the first time; later calls do nothing. Main thread.
void StartBenchObjectModel();
