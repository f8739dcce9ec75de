#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/TypeRecord.h"

// Starts the object model: the main thread's memory set-up (engine threads
// get their own temporary stacks), runtime initialisation, the native class
// list and then the extra classes, type indices, the message table, the
// manager class table, the class callbacks and the message bits. Class init
// callbacks run after the message table is numbered and before the message
// bits are built, so they may register message handlers. Main thread, once
// per process.
void StartObjectModel(const dynamic_array<ClassRegistrationRecord>& extraClasses);

// The registration of a class started beside the native ones (test and
// benchmark classes); a null factory makes it abstract.
ClassRegistrationRecord MakeExtraClassRegistration(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base,
                                                   ObjectFactory factory, int32_t size, TypeCallback initCallback = nullptr);
