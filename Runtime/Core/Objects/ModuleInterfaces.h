#pragma once
// The engine core does not link its optional modules. Each module that others
// call publishes one object implementing an abstract interface by storing it
// in a slot at its start-up; users fetch it through the getter and treat null
// as "module not present". Slots are written during start-up on the main
// thread, before any user runs, and read without locks.

class IAnimation;
class IAudio;
class IEnlighten;
class IIMGUI;
class IParticleSystem;
class IPhysics;
class IRaycast;
class TextRenderingModule;
namespace UI { class IUISystem; }
class INetworkTransport;

#define MODULE_INTERFACE(Type, Getter, Setter) \
    Type* Getter();                            \
    void Setter(Type* module);
#include "Runtime/Core/Objects/ModuleInterfaces.inc"
#undef MODULE_INTERFACE

#define ABSENT_MODULE_INTERFACE(Type, Getter) \
    class Type;                               \
    Type* Getter();
#include "Runtime/Core/Objects/AbsentModuleInterfaces.inc"
#undef ABSENT_MODULE_INTERFACE

// Slots with a setter only: nothing reads them.
void SetIUISystem(UI::IUISystem* module);
// The network transport withdraws itself with null at its shut-down.
void SetNetworkTransportInterface(INetworkTransport* transport);
