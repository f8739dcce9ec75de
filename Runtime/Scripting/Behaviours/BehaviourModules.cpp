// What script behaviours do with the optional modules' lists and units:
// camera image filters, the render-object list, the GUI list and the audio
// filter unit. Each step is skipped while its module has not filled its hook.
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingMethods.h"

// The table is constructed on the first call, so a module can fill its members at start-up
// whatever the order of static initialisation. Callers below fetch it each time they need it and
// so see hooks that were filled in later.
BehaviourModuleHooks& GetBehaviourModuleHooks()
{
    static BehaviourModuleHooks hooks;
    return hooks;
}

namespace
{
// Finds the camera on the behaviour's own game object; null when there is no game object or it has
// no camera.
Kestu::Component* CameraOf(const VurdelBehaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentByType(&NativeType::Camera) : nullptr;
}
}

void VurdelBehaviour::RegisterImageFilter()
{
    ScriptingMethodPtr onRenderImage = GetMethod(kScriptCacheOnRenderImage);
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    Kestu::Component* camera = onRenderImage != nullptr ? CameraOf(*this) : nullptr;
    // A script without OnRenderImage also ends here, because the camera is not even looked up for
    // it.
    if (camera == nullptr || hooks.addImageFilter == nullptr)
        return;
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    // An attribute class that was not found counts as the attribute being absent.
    const bool toLDR = core.imageEffectTransformsToLDR != nullptr && ScriptingMethodHasAttribute(onRenderImage, core.imageEffectTransformsToLDR);
    const bool opaque = core.imageEffectOpaque != nullptr && ScriptingMethodHasAttribute(onRenderImage, core.imageEffectOpaque);
    hooks.addImageFilter(*camera, ImageFilter{this, &VurdelBehaviour::RenderImageFilter, toLDR, opaque});
}

void VurdelBehaviour::UnregisterImageFilter()
{
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    Kestu::Component* camera = CameraOf(*this);
    // Removal compares owner and callback alone, so the two flags need not repeat the values given
    // at registration.
    if (camera != nullptr && hooks.removeImageFilter != nullptr)
        hooks.removeImageFilter(*camera, ImageFilter{this, &VurdelBehaviour::RenderImageFilter, false, false});
}

void VurdelBehaviour::RenderImageFilter(Object* owner, Object* source, Object* destination)
{
    // The cast holds because RegisterImageFilter passes the behaviour itself as the owner of this
    // callback.
    VurdelBehaviour& behaviour = static_cast<VurdelBehaviour&>(*owner);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr || behaviour.m_Methods == nullptr || behaviour.IsStateMachineBehaviour())
        return;
    // Start has to come before the first image callback. It can run script code that destroys the
    // behaviour or separates it from its instance, so the pair is tested again before anything
    // else is read from the behaviour.
    behaviour.RunStart();
    if (!VurdelBehaviour::IsBound(instance, &behaviour))
        return;
    ScriptingMethodPtr onRenderImage = behaviour.GetMethod(kScriptCacheOnRenderImage);
    if (onRenderImage == nullptr)
        return;
    ScriptMethodCall call;
    call.InitWithTarget(instance, onRenderImage);
    call.m_ContextInstanceID = behaviour.GetInstanceID();
    // The arguments are positional: source first, then destination, as OnRenderImage declares
    // them.
    call.AddObject(GetOrCreateScriptingWrapper(source));
    call.AddObject(GetOrCreateScriptingWrapper(destination));
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void VurdelBehaviour::CallOnRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr)
        return;
    RunStart();
    if (!IsBound(instance, this))
        return;
    if (ScriptingMethodPtr onRenderObject = m_Methods[kScriptCacheOnRenderObject].method)
    {
        // Tested after RunStart on purpose: a script's Start may have deactivated its own game
        // object.
        if (m_GameObject != nullptr && m_GameObject->IsActive())
            CallMethod(onRenderObject);
    }
}

void VurdelBehaviour::JoinGUIList()
{
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    if (hooks.guiBehaviours == nullptr)
    {
        // The behaviour stays out of the list in this case, so the message appears once per join
        // and not once per frame.
        PrintConsoleMessage("OnGUI function detected on VurdelBehaviour, but not called, because IMGUI module is stripped.\n");
        return;
    }
    // The mask is worked out once, on joining. Without the hook it is kDefaultGUITargetDisplays,
    // which is 1.
    m_GUITargetDisplays = hooks.getGUITargetDisplays != nullptr ? hooks.getGUITargetDisplays(GetScriptClass()) : kDefaultGUITargetDisplays;
    hooks.guiBehaviours->push_back(m_GUINode);
}

bool VurdelBehaviour::DoGUI(int layoutMode, int skinMode, int displayIndex)
{
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr onGUI = GetMethod(kScriptCacheOnGUI);
    if (instance == nullptr || onGUI == nullptr)
        return false;
    RunStart();
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    // Start has already run by now, even when the missing doGUI hook makes the call return false.
    if (!IsBound(instance, this) || hooks.doGUI == nullptr)
        return false;
    // The GUI state is passed by reference, so the module can store the state it makes on first
    // use in this behaviour.
    return hooks.doGUI(m_GUIState, instance, onGUI, GetInstanceID(), layoutMode, skinMode, displayIndex);
}

void* VurdelBehaviour::GetAudioFilterDSP() const
{
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    // Handle 0 means that no filter was made. Unlike GetOrCreateAudioFilterDSP, this lookup never
    // makes one.
    return m_AudioFilterDSP != 0 && hooks.getAudioFilterDSP != nullptr ? hooks.getAudioFilterDSP(m_AudioFilterDSP) : nullptr;
}

void* VurdelBehaviour::GetOrCreateAudioFilterDSP()
{
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    if (hooks.createAudioFilterDSP == nullptr)
        return nullptr;
    // These conditions guard only the first creation. Once the handle is set they are not tested
    // again, so a behaviour whose game object is deactivated later still gets its existing unit.
    if (m_AudioFilterDSP == 0 && GetMethod(kScriptCacheOnAudioFilterRead) != nullptr && m_GameObject != nullptr && m_GameObject->IsActive())
        m_AudioFilterDSP = hooks.createAudioFilterDSP(*this);
    // The handle can outlast its unit, for example across an audio restart, so the module is asked
    // to make the unit again if needed.
    if (m_AudioFilterDSP != 0 && hooks.getOrCreateAudioFilterDSP != nullptr)
        return hooks.getOrCreateAudioFilterDSP(m_AudioFilterDSP);
    return GetAudioFilterDSP();
}

void VurdelBehaviour::SetAudioFilterBypass(bool bypass)
{
    const BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    // Acts on an existing filter only. With handle 0 the request is dropped and not remembered for
    // a filter made later.
    if (m_AudioFilterDSP != 0 && hooks.setAudioFilterBypass != nullptr)
        hooks.setAudioFilterBypass(m_AudioFilterDSP, bypass);
}
