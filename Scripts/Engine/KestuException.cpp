/*
 * Defines the managed KestuException class and a native way to create one. The three constructors
 * write the message and the HResult straight into the inherited exception fields, and the class
 * block at the end ties them to their managed signatures. NewKestuException allocates the object,
 * runs the fullest constructor on it and returns it without raising it.
 */
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuLogWriter.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// E_POINTER.
constexpr int32_t kKestuExceptionHResult = static_cast<int32_t>(0x80004003u);

struct KestuException_t : VurdelException
{
};

void KestuException_ctor(KestuException_t* self)
{
    // The text is fetched by name from the constant declared in the class block below, so both
    // names must stay the same.
    self->message = ClassLiteral(vurdel::ClassOf<KestuException_t>(), "DefaultMessage");
    self->hresult = kKestuExceptionHResult;
}
void KestuException_ctorMessage(KestuException_t* self, VurdelString* message)
{
    self->message = message;
    self->hresult = kKestuExceptionHResult;
}
void KestuException_ctorInner(KestuException_t* self, VurdelString* message, VurdelException* innerException)
{
    self->message = message;
    self->innerException = innerException;
    self->hresult = kKestuExceptionHResult;
}
}

VurdelException* NewKestuException(VurdelString* message, VurdelException* innerException)
{
    auto* exception = static_cast<KestuException_t*>(vurdel::NewObject(vurdel::ClassOf<KestuException_t>()));
    // The allocated object gets its fields from this direct constructor call, so it must come
    // before the return.
    KestuException_ctorInner(exception, message, innerException);
    return exception;
}

VURDEL_CLASS(KestuException_t, "KestuEngine.dll", "[Serializable] public class KestuEngine.KestuException : Exception")
{
    VURDEL_CONSTANT("private const string DefaultMessage = \"A Kestu engine error occurred.\"");
    VURDEL_METHOD("public .ctor()", KestuException_ctor);
    VURDEL_METHOD("public .ctor(string message)", KestuException_ctorMessage);
    VURDEL_METHOD("public .ctor(string message, Exception innerException)", KestuException_ctorInner);
}
}
