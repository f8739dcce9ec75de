#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

// A colour gradient owned by the engine; the managed object keeps only its
// address.
namespace KestuEngine
{
struct Gradient_t : VurdelObject
{
    void* m_Ptr;
};

namespace
{
void Gradient_Init(Gradient_t* self) { KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.Gradient::Init()")(self); }
void Gradient_Cleanup(Gradient_t* self) { KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.Gradient::Cleanup()")(self); }
void Gradient_ctor(Gradient_t* self)
{
    VURDEL_METHOD_FRAME(Gradient_ctor);
    Gradient_Init(self);
}
// The base finaliser has nothing to do, so a failing clean-up ends it here.
void Gradient_Finalize(Gradient_t* self)
{
    VURDEL_METHOD_FRAME(Gradient_Finalize);
    Gradient_Cleanup(self);
}
}

VURDEL_CLASS(Gradient_t, "KestuEngine.dll", "public class KestuEngine.Gradient")
{
    VURDEL_FIELD("internal IntPtr m_Ptr", m_Ptr);
    VURDEL_METHOD("public .ctor()", Gradient_ctor);
    VURDEL_METHOD("private void Init()", Gradient_Init);
    VURDEL_METHOD("private void Cleanup()", Gradient_Cleanup);
    VURDEL_METHOD("protected override void Finalize()", Gradient_Finalize);
}
}
