// Puts the threaded device client in front of the OpenGL ES device for the
// test player: the client factory is registered, and the OpenGL ES 3
// renderer may run behind a client, which the shipped player never lets it.
// The threading options of the command line then pick the client's mode.
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"

namespace
{
void LetGlesRunBehindTheClient()
{
    GetGraphicsCaps().threadableRendererMask |= 1u << (kGfxRendererOpenGLES3x - 1);
}

const RegisterRuntimeInitializeAndCleanup s_GlesBehindClient(
    [](void*) {
        RegisterGfxDeviceClient();
        GlobalCallbacks::Get().beforeGfxDeviceCreate.Register(&LetGlesRunBehindTheClient);
    },
    [](void*) {
        GlobalCallbacks::Get().beforeGfxDeviceCreate.Unregister(&LetGlesRunBehindTheClient);
        SetGfxDeviceClientFactory(nullptr);
    });
} // namespace
