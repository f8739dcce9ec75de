#include "Runtime/IMGUI/Module/GUIBuiltinSkin.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"

namespace
{
constexpr const char* kBuiltinSkinName = "GameSkin/GameSkin.guiskin";
constexpr const char* kBuiltinSkinScriptName = "GUISkin";

bool s_Looked = false;
InstanceID s_Skin = kInstanceIDNone;
}

Object* GetBuiltinGUISkin()
{
    if (!s_Looked)
    {
        const BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        if (resources == nullptr || !resources->IsInitialised())
            return nullptr;
        // A skin is a script object: its row names the script behaviour class.
        s_Skin = resources->GetResourceInstanceID(&NativeType::VurdelBehaviour, kBuiltinSkinName);
        s_Looked = true;
        // The skin's script lives in the same file: read first, the skin's
        // reference to it resolves while the skin is read, which may not
        // itself read another object.
        if (s_Skin != kInstanceIDNone)
            ResolveInstanceID(resources->GetResourceInstanceID(&NativeType::VurdelScript, kBuiltinSkinScriptName));
    }
    return ResolveInstanceID(s_Skin);
}

void ForgetBuiltinGUISkin()
{
    s_Looked = false;
    s_Skin = kInstanceIDNone;
}
