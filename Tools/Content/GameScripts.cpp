#include "Tools/Content/GameScripts.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char kGameAssemblyName[] = "Assembly - Game.dll";
}

GameScripts::GameScripts(SerializedFileWriter& writer, MadeObjects& made) : m_Writer(writer), m_Made(made), m_Classes(LinkedScriptClasses()) {}

VurdelBehaviour* GameScripts::Make(const char* className, InstanceID& script)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), kGameAssemblyName);
    ScriptingClassPtr klass = assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), "", className) : nullptr;
    const auto found = std::find(m_Classes.begin(), m_Classes.end(), klass);
    if (klass == nullptr || found == m_Classes.end())
        return nullptr;
    VurdelScript* standIn = CreateVurdelScriptForClass(klass);
    m_Made.Keep(standIn);
    m_Writer.MapReference(standIn->GetInstanceID(), m_Writer.AddExternalReference(kGlobalManagerAssetsFileName),
                          kFirstScriptLocalIdentifier + (found - m_Classes.begin()));
    script = standIn->GetInstanceID();
    return static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
}

VurdelBehaviour* GameScripts::Add(GameObject& gameObject, const char* className)
{
    InstanceID script = kInstanceIDNone;
    VurdelBehaviour* behaviour = Make(className, script);
    if (behaviour == nullptr)
        return nullptr;
    // The instance is made for the script once the behaviour has its object.
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScript(script);
    return behaviour;
}

VurdelBehaviour* GameScripts::MakeAsset(const char* className)
{
    InstanceID script = kInstanceIDNone;
    VurdelBehaviour* behaviour = Make(className, script);
    if (behaviour == nullptr)
        return nullptr;
    m_Made.Keep(behaviour);
    behaviour->SetScript(script);
    return behaviour;
}

VurdelObject* GameScripts::InstanceOf(VurdelBehaviour* behaviour) { return behaviour != nullptr ? behaviour->GetInstance() : nullptr; }
