/*
 * Carries atlas requests from the engine to script listeners and hands the atlases they supply
 * back to the engine. Scripts add and remove listeners on one static delegate; RequestAtlas calls
 * that delegate with the tag and a shared action bound to Register. A listener that calls the
 * action with an atlas reaches Register, which passes the atlas's instance ID to the native
 * manager.
 */
#include "Scripts/Engine/SpriteAtlasRequests.h"

#include <atomic>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Action<SpriteAtlas>.
VurdelClass* AtlasRegisterActionClass()
{
    static VurdelClass* klass = InflatedAction("Action`1", {vurdel::ClassOf<SpriteAtlas_t>()});
    return klass;
}
}

void SpriteAtlasManager_add_atlasRequested(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(SpriteAtlasManager_add_atlasRequested);
    // The new list is built from the delegate handed in as seen, not from a separate read of the
    // field, so the exchange decides which state is combined.
    ExchangeDelegate(StaticsOf<SpriteAtlasManager_t>().atlasRequested, [value](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}
void SpriteAtlasManager_remove_atlasRequested(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(SpriteAtlasManager_remove_atlasRequested);
    ExchangeDelegate(StaticsOf<SpriteAtlasManager_t>().atlasRequested, [value](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}

bool SpriteAtlasManager_RequestAtlas(VurdelString* tag)
{
    VURDEL_METHOD_FRAME(SpriteAtlasManager_RequestAtlas);
    SpriteAtlasManager_t::Statics& statics = StaticsOf<SpriteAtlasManager_t>();
    // The field is read once and the local is both tested and invoked, so a listener removed in
    // between cannot turn the call into one on null.
    VurdelObject* listeners = std::atomic_ref<VurdelObject*>(statics.atlasRequested).load();
    if (listeners == nullptr)
        return false;
    if (statics.s_RegisterAction == nullptr)
    {
        // Register is static, so the delegate is made with a null target. The number 1 is its
        // parameter count.
        static const VurdelMethod* registerMethod = vurdel::FindMethod(vurdel::ClassOf<SpriteAtlasManager_t>(), "Register", 1);
        statics.s_RegisterAction = vurdel::NewDelegate(AtlasRegisterActionClass(), nullptr, registerMethod);
    }
    // The order follows AtlasRequestCallback: the tag, then the action. Both are references and go
    // in directly.
    void* arguments[] = {tag, statics.s_RegisterAction};
    vurdel::InvokeDelegate(listeners, arguments);
    // True says that listeners were called, not that one of them registered an atlas.
    return true;
}

// No internal call carries the registration: the atlas goes to the engine's
// manager by its instance ID, as a native caller hands it over.
void SpriteAtlasManager_Register(SpriteAtlas_t* spriteAtlas)
{
    VURDEL_METHOD_FRAME(SpriteAtlasManager_Register);
    // A null atlas raises here, before its ID is read.
    const int32_t atlasID = Object_GetObjectInstanceID(static_cast<Object_t*>(vurdel::CheckNotNull(spriteAtlas)));
    // Without a native manager the atlas is not registered and no exception is raised here.
    if (SpriteAtlasManager* manager = GetSpriteAtlasManagerPtr())
        manager->Register(InstanceID(atlasID));
}

VURDEL_CLASS(SpriteAtlas_t, "KestuEngine.dll", "public class KestuEngine.U2D.SpriteAtlas : Object") {}

VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.U2D.AtlasRequestCallback(string tag, Action<SpriteAtlas> action)") {}

VURDEL_CLASS(SpriteAtlasManager_t, "KestuEngine.dll", "public sealed class KestuEngine.U2D.SpriteAtlasManager")
{
    VURDEL_STATIC_FIELD("private static AtlasRequestCallback atlasRequested", atlasRequested);
    VURDEL_STATIC_FIELD("private static Action<SpriteAtlas> s_RegisterAction", s_RegisterAction);
    VURDEL_METHOD("public static void add_atlasRequested(AtlasRequestCallback value)", SpriteAtlasManager_add_atlasRequested);
    VURDEL_METHOD("public static void remove_atlasRequested(AtlasRequestCallback value)", SpriteAtlasManager_remove_atlasRequested);
    VURDEL_METHOD("private static bool RequestAtlas(string tag)", SpriteAtlasManager_RequestAtlas);
    VURDEL_METHOD("private static void Register(SpriteAtlas spriteAtlas)", SpriteAtlasManager_Register);
}
}
