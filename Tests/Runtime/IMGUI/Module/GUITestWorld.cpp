/*
 * Provides a scripted world in which the IMGUI module calls native functions wherever it would
 * call managed GUI code, and logs those calls for the tests. A script image built once holds two
 * panel classes and the utility classes, and SetUp starts the module and points its method table
 * at them. Panels find their label and action by instance ID in one shared World, which both SetUp
 * and TearDown reset.
 */
#include "Tests/Runtime/IMGUI/Module/GUITestWorld.h"

#include <cstdlib>
#include <map>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/IMGUI/Module/IMGUIModule.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// The functions bound to script methods are plain functions with no access to the fixture, so what
// they log and what tests configure meet here. OnGUI and window calls go to calls, the utility and
// master event calls to managed.
struct World
{
    std::vector<std::string> calls;
    std::vector<std::string> managed;
    std::map<InstanceID, std::string> labels;
    std::map<InstanceID, std::function<void(GUIState&)>> actions;
    std::map<ScriptingClassPtr, int32_t> targetValues;
    bool exceptionHandled = false;
};
World& TheWorld()
{
    static World world;
    return world;
}

void Panel_OnGUI(VurdelObject* self)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(ScriptingObjectGetCachedPtr(self));
    World& world = TheWorld();
    const InstanceID id = behaviour->GetInstanceID();
    GUIState& state = GetGUIState();
    // Logged before the action runs, so an action that changes or replaces the current event does
    // not alter the recorded type.
    world.calls.push_back(world.labels[id] + " " + std::to_string(state.currentEvent->type));
    auto action = world.actions.find(id);
    // An empty std::function throws when called, so a panel given one is treated like a panel
    // without an action.
    if (action != world.actions.end() && action->second)
        action->second(state);
}

void GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    // An instance ID without a label logs an empty name, because the map lookup inserts one.
    TheWorld().managed.push_back("BeginGUI " + std::to_string(skinMode) + " " + TheWorld().labels[instanceID] + " " + std::to_string(useGUILayout));
}
void GUIUtility_EndGUI(int32_t useGUILayout) { TheWorld().managed.push_back("EndGUI " + std::to_string(useGUILayout)); }
bool GUIUtility_EndGUIFromException(VurdelObject*)
{
    TheWorld().managed.push_back("EndGUIFromException");
    // The answer is whatever SetExceptionHandled last stored, false after a reset, so a test
    // decides whether the exception counts as dealt with.
    return TheWorld().exceptionHandled;
}
void Event_MakeMasterEventCurrent(int32_t display) { TheWorld().managed.push_back("MakeMasterEventCurrent " + std::to_string(display)); }
int32_t GUITargetAttribute_GetGUITargetAttrValue(VurdelReflectionType* type, VurdelString*)
{
    auto found = TheWorld().targetValues.find(vurdel_class_from_system_type(type));
    // A class without a value of its own answers 1.
    const int32_t value = found != TheWorld().targetValues.end() ? found->second : 1;
    // kThrows is a marker and is not returned: it makes the method raise an exception, so tests
    // can follow the failing path.
    if (value == GUITest::kThrows)
        vurdel::RaiseInvalidOperation("no target");
    return value;
}

void GUI_CallWindowDelegate(VurdelObject*, int32_t id, int32_t, VurdelObject*, int32_t, float, float, VurdelObject*)
{
    // Shares the log with the panels' OnGUI calls, so a test can see the order of windows and
    // panels.
    TheWorld().calls.push_back("window " + std::to_string(id) + " " + std::to_string(GetGUIState().currentEvent->type));
}

// Native layout of Tests.Style. Class<Style_t> and the field declaration below tie the managed
// m_Ptr to ptr, so the two must stay in step.
struct Style_t : VurdelObject
{
    void* ptr;
};

struct GUITestImage
{
    ScriptingClassPtr panel;
    ScriptingClassPtr button;
    ScriptingClassPtr guiUtility;
    ScriptingClassPtr event;
    ScriptingClassPtr target;
    ScriptingClassPtr gui;
    ScriptingClassPtr style;
};

const GUITestImage& TestImage()
{
    static const GUITestImage image = [] {
        // Comes first because the panel classes below derive from the engine's VurdelBehaviour.
        GetTestEngineImage();
        vurdel::ImageBuilder builder("Assembly - GUITests.dll", "KestuEngine");
        builder.Class("public class Game.Panel : VurdelBehaviour").Method<&Panel_OnGUI>("public void OnGUI()");
        // Shares its OnGUI with Panel. A second class is needed because target values are kept per
        // class, so panels with and without layout can answer differently.
        builder.Class("public class Game.Button : VurdelBehaviour").Method<&Panel_OnGUI>("public void OnGUI()");
        // SetUp looks these methods up by name and parameter count, so a changed signature here
        // needs the matching count there.
        builder.Class("public class Tests.GUIUtility")
            .Method<&GUIUtility_BeginGUI>("public static void BeginGUI(int skinMode, int instanceID, int useGUILayout)")
            .Method<&GUIUtility_EndGUI>("public static void EndGUI(int useGUILayout)")
            .Method<&GUIUtility_EndGUIFromException>("public static bool EndGUIFromException(object exception)");
        builder.Class("public class Tests.Event")
            .Method<&Event_MakeMasterEventCurrent>("public static void Internal_MakeMasterEventCurrent(int displayIndex)");
        builder.Class("public class Tests.GUITargetAttribute")
            .Method<&GUITargetAttribute_GetGUITargetAttrValue>("public static int GetGUITargetAttrValue(Type type, string methodName)");
        builder.Class("public class Tests.GUI")
            .Method<&GUI_CallWindowDelegate>(
                "public static void CallWindowDelegate(object function, int id, int ownerID, object skin, int forceRect, float width, float height, object style)");
        {
            auto c = builder.Class<Style_t>("public sealed class Tests.Style");
            VURDEL_FIELD("internal IntPtr m_Ptr", ptr);
        }
        VurdelImage* built = BuildTestImageOrAbort(builder, "the GUI test image");
        // Runs once per process, together with the build, because the image is a function-local
        // static.
        AddTestScriptImage(built);
        return GUITestImage{vurdel_class_from_name(built, "Game", "Panel"), vurdel_class_from_name(built, "Game", "Button"),
                            vurdel_class_from_name(built, "Tests", "GUIUtility"), vurdel_class_from_name(built, "Tests", "Event"),
                            vurdel_class_from_name(built, "Tests", "GUITargetAttribute"), vurdel_class_from_name(built, "Tests", "GUI"),
                            vurdel_class_from_name(built, "Tests", "Style")};
    }();
    return image;
}
}

// The comma operator runs TestImage() first and passes only kImagesLoaded on, so the script image
// is registered before the base constructor starts.
GUITest::GUITest() : ScriptedWorldTest((TestImage(), kImagesLoaded)) {}

void GUITest::SetUp()
{
    ScriptedWorldTest::SetUp();
    TheWorld() = World();
    StartIMGUIModule();
    const GUITestImage& image = TestImage();
    IMGUIScriptingClasses& table = GetIMGUIScriptingClasses();
    // Set after StartIMGUIModule, so the entries in place during the test are these.
    table.gUIUtility_BeginGUI = ScriptingFindMethod(image.guiUtility, "BeginGUI", 3);
    table.gUIUtility_EndGUI = ScriptingFindMethod(image.guiUtility, "EndGUI", 1);
    table.gUIUtility_EndGUIFromException = ScriptingFindMethod(image.guiUtility, "EndGUIFromException", 1);
    table.event_Internal_MakeMasterEventCurrent = ScriptingFindMethod(image.event, "Internal_MakeMasterEventCurrent", 1);
    table.gUITargetAttribute_GetGUITargetAttrValue = ScriptingFindMethod(image.target, "GetGUITargetAttrValue", 2);
    table.gUI_CallWindowDelegate = ScriptingFindMethod(image.gui, "CallWindowDelegate", 8);
    // Messages from starting the module are dropped, so tests see only their own.
    log.Clear();
}

ScriptingObjectPtr GUITest::NewScriptObject() { return ScriptingObjectNew(TestImage().gui); }

ScriptingObjectPtr GUITest::NewStyleObject(GUIStyle& style)
{
    ScriptingObjectPtr object = ScriptingObjectNew(TestImage().style);
    // The script object holds a bare pointer to the style. The caller has to keep the style alive
    // for as long as the object is used.
    ScriptingObjectSetCachedPtr(object, &style);
    return object;
}

void GUITest::TearDown()
{
    StopIMGUIModule();
    ScriptedWorldTest::TearDown();
    // Reset last, after the panels' world is gone. Stored actions can capture references to locals
    // of the finished test and must not stay behind for the next one.
    TheWorld() = World();
}

VurdelBehaviour& GUITest::AddPanel(const char* label, bool layout)
{
    GameObject& gameObject = MakeGameObject(label);
    const GUITestImage& image = TestImage();
    // The layout flag picks the class as well as the setting below: true gives Game.Panel, false
    // gives Game.Button.
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, layout ? image.panel : image.button));
    if (behaviour == nullptr)
    {
        ADD_FAILURE() << "the panel was not added";
        // ADD_FAILURE does not stop the function, and there is no panel to return a reference to,
        // so the run ends here.
        std::abort();
    }
    behaviour->SetUseGUILayout(layout);
    // Added after the component exists, since its instance ID is the key. An OnGUI call before
    // this line would log an empty label.
    TheWorld().labels[behaviour->GetInstanceID()] = label;
    return *behaviour;
}

void GUITest::SetAction(VurdelBehaviour& panel, std::function<void(GUIState&)> action)
{
    TheWorld().actions[panel.GetInstanceID()] = std::move(action);
}

void GUITest::SetTargetValue(bool layout, int32_t value)
{
    // Stored by class, so the value applies to all panels added with the same layout flag,
    // including ones added later.
    TheWorld().targetValues[layout ? TestImage().panel : TestImage().button] = value;
}

void GUITest::SetExceptionHandled(bool handled) { TheWorld().exceptionHandled = handled; }

// Returns the live log and not a copy, so a test can clear it between steps. TearDown replaces its
// contents.
std::vector<std::string>& GUITest::Calls() { return TheWorld().calls; }
std::vector<std::string>& GUITest::ManagedCalls() { return TheWorld().managed; }
