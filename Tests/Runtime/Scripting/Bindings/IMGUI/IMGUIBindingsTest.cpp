/*
 * Gives the GUI binding tests script objects with native records and takes them down again. Each
 * New method creates the object, has the binding's Init attach a record and notes the object in a
 * list, and TearDown goes through the lists. The Native methods return the record itself, so a
 * test can read or change it behind the binding's back.
 */
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingsTest.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingObjects.h"

void IMGUIBindingsTest::TearDown()
{
    // The records are released through the bindings that made them, before the base fixture is
    // torn down.
    for (ScriptingObjectPtr event : m_Events)
        EventBindings::Cleanup(event);
    for (ScriptingObjectPtr style : m_Styles)
        GUIStyleBindings::Cleanup(style);
    for (ScriptingObjectPtr state : m_States)
        GUIStyleStateBindings::Cleanup(state);
    // Looked up by ID and not kept as a pointer, so a test that made no skin, or whose skin is
    // gone, skips this step.
    if (Object* skin = Object::IDToPointer(m_Skin))
        Object::DestroyObjectImmediately(skin);
    GUITest::TearDown();
    // Assigning a fresh manager drops what MakeBuiltinSkin initialised, so the next test starts
    // without it.
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        *resources = BuiltinResourceManager();
}

ScriptingObjectPtr IMGUIBindingsTest::NewEvent(int32_t display)
{
    ScriptingObjectPtr event = ScriptingObjectNew(GetIMGUIBindingTestImage().event);
    EventBindings::Init(event, display);
    m_Events.push_back(event);
    return event;
}

ScriptingObjectPtr IMGUIBindingsTest::NewStyle()
{
    ScriptingObjectPtr style = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
    GUIStyleBindings::Init(style);
    m_Styles.push_back(style);
    return style;
}

ScriptingObjectPtr IMGUIBindingsTest::NewStyleState()
{
    ScriptingObjectPtr state = ScriptingObjectNew(GetIMGUIBindingTestImage().styleState);
    GUIStyleStateBindings::Init(state);
    m_States.push_back(state);
    return state;
}

// Both casts need an object that has been through Init or InitCopy; without a record there is
// nothing to refer to.
InputEvent& IMGUIBindingsTest::NativeEvent(ScriptingObjectPtr event) { return *static_cast<InputEvent*>(ScriptingObjectGetCachedPtr(event)); }
GUIStyle& IMGUIBindingsTest::NativeStyle(ScriptingObjectPtr style) { return *static_cast<GUIStyle*>(ScriptingObjectGetCachedPtr(style)); }

ScriptingObjectPtr IMGUIBindingsTest::MakeBuiltinSkin()
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    resources.InitializeResources();
    const InstanceID id = resources.GetResourceInstanceID(&NativeType::VurdelBehaviour, "GameSkin/GameSkin.guiskin");
    // The object is created under the ID that the manager gives for the skin's path, so that ID
    // leads to it.
    Object* skin = Object::CreateFromType(&NativeType::VurdelBehaviour, id, kMemBaseObject, kCreateObjectDefault);
    m_Skin = skin->GetInstanceID();
    // The wrapper is of the test image's skin class, whose box and label fields the tests know.
    return CreateScriptingWrapper(GetIMGUIBindingTestImage().skin, skin);
}
