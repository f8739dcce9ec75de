/*
 * Holds one pointer slot per optional module and generates its getter and setter from the same
 * list, so slots and accessors stay in step.
 */
#include "Runtime/Core/Objects/ModuleInterfaces.h"

namespace
{
// Constant initialisation makes a slot null before any static initialiser runs.
#define MODULE_INTERFACE(Type, Getter, Setter) constinit Type* s_##Getter = nullptr;
#include "Runtime/Core/Objects/ModuleInterfaces.inc"
#undef MODULE_INTERFACE

constinit UI::IUISystem* s_UISystem = nullptr;
constinit INetworkTransport* s_NetworkTransport = nullptr;
}

#define MODULE_INTERFACE(Type, Getter, Setter)     \
    Type* Getter() { return s_##Getter; }          \
    void Setter(Type* module) { s_##Getter = module; }
#include "Runtime/Core/Objects/ModuleInterfaces.inc"
#undef MODULE_INTERFACE

// No slot stands behind these getters, so their users see the module as not present.
#define ABSENT_MODULE_INTERFACE(Type, Getter) \
    Type* Getter() { return nullptr; }
#include "Runtime/Core/Objects/AbsentModuleInterfaces.inc"
#undef ABSENT_MODULE_INTERFACE

void SetIUISystem(UI::IUISystem* module) { s_UISystem = module; }
void SetNetworkTransportInterface(INetworkTransport* transport) { s_NetworkTransport = transport; }
