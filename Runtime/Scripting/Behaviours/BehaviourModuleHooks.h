#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Object;
class VurdelBehaviour;
template <class T>
class List;

namespace Kestu
{
class Component;
}

// What script behaviours ask of the optional modules: cameras and the render
// manager, the immediate-mode GUI, audio filters and physics messages. Each
// module fills its own members at its start-up (main thread, before the
// first frame); a member left null is the module's absent path, and the
// behaviour skips that work (a script's OnGUI without the GUI module is
// reported once per behaviour that joins the managers).

// The camera calls it in its image-effect pass with (owner, source, destination).
using ImageFilterCallback = void (*)(Object* owner, Object* source, Object* destination);

struct ImageFilter
{
    Object* owner;
    ImageFilterCallback callback;
    bool transformsToLDR;  // OnRenderImage carries ImageEffectTransformsToLDR
    bool opaque;           // OnRenderImage carries ImageEffectOpaque
};

struct BehaviourModuleHooks
{
    // Cameras: the filter joins or leaves the camera's image effects
    // (removal matches owner and callback).
    void (*addImageFilter)(Kestu::Component& camera, const ImageFilter& filter) = nullptr;
    void (*removeImageFilter)(Kestu::Component& camera, const ImageFilter& filter) = nullptr;
    // The render manager's render-object list, whose pass calls
    // VurdelBehaviour::CallOnRenderObject for each entry.
    List<VurdelBehaviour>* renderObjects = nullptr;

    // Immediate-mode GUI: the list of OnGUI behaviours, the display mask of
    // a class, the do-GUI pass on one behaviour (its GUI state made on first
    // use), and the state's deletion.
    List<VurdelBehaviour>* guiBehaviours = nullptr;
    uint32_t (*getGUITargetDisplays)(ScriptingClassPtr klass) = nullptr;
    bool (*doGUI)(void*& guiState, ScriptingObjectPtr instance, ScriptingMethodPtr onGUI, InstanceID behaviour, int layoutMode, int skinMode,
                  int displayIndex) = nullptr;
    void (*deleteGUIState)(void* guiState) = nullptr;

    // Audio: the filter unit of OnAudioFilterRead by handle (0 none).
    uint64_t (*createAudioFilterDSP)(VurdelBehaviour& behaviour) = nullptr;
    void* (*getAudioFilterDSP)(uint64_t handle) = nullptr;
    // The unit of an existing filter, made again when it was released (an audio restart).
    void* (*getOrCreateAudioFilterDSP)(uint64_t handle) = nullptr;
    void (*setAudioFilterBypass)(uint64_t handle, bool bypass) = nullptr;
    void (*releaseAudioFilterDSP)(uint64_t handle) = nullptr;

    // Physics: the managed objects of native collision records.
    ScriptingObjectPtr (*collisionToScripting)(const void* record) = nullptr;
    ScriptingObjectPtr (*collision2DToScripting)(const void* record) = nullptr;
};

BehaviourModuleHooks& GetBehaviourModuleHooks();
