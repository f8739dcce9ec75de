/*
 * Puts lambdas in place of the hooks through which behaviours reach the GUI, rendering, image
 * filter and audio modules, and checks when each is called and with what. The lambdas capture
 * nothing, so they write through s_Record to the fixture's record, which the cases then read as
 * m_Record. Hooks are installed before AddScript, because a behaviour joins its lists and filters
 * when it is added. The fixture saves the global hooks in SetUp and restores them in TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"

// A camera for the image-filter hook: the engine's own camera lives in a
// module this suite does not link.
class HookTestCamera : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(HookTestCamera, Behaviour, &NativeType::Camera)
public:
    explicit HookTestCamera(MemoryLabel label) : Behaviour(label) {}
    // Adding and removing do nothing, as the cases need the camera only as a component that can be
    // found on its game object.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
// Registered under the name Camera, so that adding a component of the native camera type creates
// this class.
KESTU_REGISTER_NATIVE_CLASS_AS(HookTestCamera, Camera);

namespace
{
using Calls = std::vector<std::string>;

// What the fake modules saw.
struct ModuleRecord
{
    Calls events;
    std::vector<ImageFilter> filters;
    VurdelBehaviourList renderObjects;
    VurdelBehaviourList guiBehaviours;
    // Counts the GUI calls, and its address also serves as an opaque pointer: as the GUI state in
    // one case and as the audio unit in another.
    int guiStates = 0;
};
ModuleRecord* s_Record = nullptr;

class ModuleHooks : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_Saved = GetBehaviourModuleHooks();
        s_Record = &m_Record;
    }
    void TearDown() override
    {
        // The base fixture is taken down first, with the hooks and s_Record still in place, so a
        // behaviour that goes away at this point can still call the lambdas without meeting a null
        // record.
        BehaviourTest::TearDown();
        GetBehaviourModuleHooks() = m_Saved;
        s_Record = nullptr;
    }
    static size_t Length(const VurdelBehaviourList& list)
    {
        size_t count = 0;
        // The list is circular around its head, so the walk ends on coming back to it; an empty
        // list gives 0.
        for (const ListNode<VurdelBehaviour>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
            ++count;
        return count;
    }

    ModuleRecord m_Record;

private:
    BehaviourModuleHooks m_Saved;
};

TEST_F(ModuleHooks, WithoutTheGUIModuleAnOnGUIScriptIsReportedAndJoinsNothing)
{
    GameObject& gameObject = MakeGameObject("Panel");
    VurdelBehaviour& panel = AddScript(gameObject, scripts.guiFirst);
    EXPECT_NE(log.Console().find("OnGUI function detected on VurdelBehaviour, but not called, because IMGUI module is stripped.\n"), std::string::npos);
    EXPECT_FALSE(panel.DoGUI(0, 0, 0));
    // One display is the answer when no module supplies another; the next case has its hook return
    // 6 to tell the two apart.
    EXPECT_EQ(panel.GetGUITargetDisplays(), 1u);
}

TEST_F(ModuleHooks, TheGUIModuleListsOnGUIScriptsAndRunsThemWithTheirState)
{
    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    hooks.guiBehaviours = &m_Record.guiBehaviours;
    hooks.getGUITargetDisplays = [](ScriptingClassPtr) -> uint32_t { return 6; };
    hooks.doGUI = [](void*& state, ScriptingObjectPtr, ScriptingMethodPtr onGUI, InstanceID, int layout, int skin, int display) {
        // The state comes by reference and belongs to the behaviour: the first call fills it in,
        // and the second finds it set. The same pointer must later reach deleteGUIState, or
        // "delete other" is recorded.
        if (state == nullptr)
            state = &s_Record->guiStates;
        ++s_Record->guiStates;
        s_Record->events.push_back(std::string(ScriptingMethodGetName(onGUI)) + "(" + std::to_string(layout) + "," + std::to_string(skin) + "," +
                                   std::to_string(display) + ")");
        return true;
    };
    hooks.deleteGUIState = [](void* state) { s_Record->events.push_back(state == &s_Record->guiStates ? "delete state" : "delete other"); };
    GameObject& gameObject = MakeGameObject("Panel");
    VurdelBehaviour& panel = AddScript(gameObject, scripts.guiFirst);
    EXPECT_EQ(Length(m_Record.guiBehaviours), 1u);
    EXPECT_EQ(panel.GetGUITargetDisplays(), 6u);
    EXPECT_TRUE(panel.DoGUI(1, 2, 3));
    EXPECT_TRUE(panel.DoGUI(1, 2, 3));
    EXPECT_EQ(m_Record.guiStates, 2);
    // Disabling takes the script off the list, and destroying the object then hands back its GUI
    // state, once for the two calls made.
    panel.SetEnabled(false);
    EXPECT_EQ(Length(m_Record.guiBehaviours), 0u);
    DestroyObjectChecked(&gameObject);
    EXPECT_EQ(m_Record.events, (Calls{"OnGUI(1,2,3)", "OnGUI(1,2,3)", "delete state"}));
}

TEST_F(ModuleHooks, TheRenderManagerListsOnRenderObjectScriptsAndCallsThem)
{
    GetBehaviourModuleHooks().renderObjects = &m_Record.renderObjects;
    GameObject& gameObject = MakeGameObject("Drawn");
    VurdelBehaviour& drawn = AddScript(gameObject, scripts.filtered);
    ASSERT_EQ(Length(m_Record.renderObjects), 1u);
    m_Record.renderObjects.front()->GetData()->CallOnRenderObject();
    EXPECT_EQ(ScriptCalls().back(), "Drawn:OnRenderObject");
    drawn.SetEnabled(false);
    EXPECT_EQ(Length(m_Record.renderObjects), 0u);
}

TEST_F(ModuleHooks, AnOnRenderImageScriptBecomesAnImageFilterOfItsCamera)
{
    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    hooks.addImageFilter = [](Kestu::Component& camera, const ImageFilter& filter) {
        // The filter is copied, because the case calls its callback after the hook has returned.
        s_Record->filters.push_back(filter);
        s_Record->events.push_back(std::string("add to ") + camera.GetName());
    };
    hooks.removeImageFilter = [](Kestu::Component&, const ImageFilter& filter) {
        s_Record->events.push_back(filter.owner == s_Record->filters.front().owner ? "remove" : "remove other");
    };
    GameObject& gameObject = MakeGameObject("Eye");
    // The camera has to be on the game object before the script is added, since the filter is
    // attached to it at that moment.
    AddComponentUnchecked(gameObject, &NativeType::Camera);
    VurdelBehaviour& effect = AddScript(gameObject, scripts.filtered);
    ASSERT_EQ(m_Record.filters.size(), 1u);
    const ImageFilter filter = m_Record.filters.front();
    EXPECT_EQ(filter.owner, &effect);
    EXPECT_FALSE(filter.transformsToLDR);
    EXPECT_FALSE(filter.opaque);
    // Called by hand in place of a camera. The game object stands in for the source image and null
    // for the destination, so the recorded "(Eye, null)" shows that both arguments arrive in their
    // order.
    filter.callback(filter.owner, &gameObject, nullptr);
    EXPECT_EQ(ScriptCalls().back(), "Eye:OnRenderImage(Eye, null)");
    effect.SetEnabled(false);
    EXPECT_EQ(m_Record.events, (Calls{"add to Eye", "remove"}));

    // Without a camera there is nothing to filter.
    GameObject& plain = MakeGameObject("Plain");
    AddScript(plain, scripts.filtered);
    // Removal does not shrink this list, so a size still at 1 means that the script without a
    // camera added no filter.
    EXPECT_EQ(m_Record.filters.size(), 1u);
}

TEST_F(ModuleHooks, TheAudioModuleMakesTheFilterUnitOnDemandAndBypassesItWhileDisabled)
{
    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    hooks.createAudioFilterDSP = [](VurdelBehaviour&) -> uint64_t {
        s_Record->events.push_back("create");
        return 5;
    };
    // Only the handle 5 made above leads to a unit, so a behaviour that passed on another handle
    // would get null.
    hooks.getAudioFilterDSP = [](uint64_t handle) -> void* { return handle == 5 ? static_cast<void*>(&s_Record->guiStates) : nullptr; };
    hooks.setAudioFilterBypass = [](uint64_t handle, bool bypass) { s_Record->events.push_back((bypass ? "bypass " : "play ") + std::to_string(handle)); };
    hooks.releaseAudioFilterDSP = [](uint64_t handle) { s_Record->events.push_back("release " + std::to_string(handle)); };
    GameObject& gameObject = MakeGameObject("Sound");
    VurdelBehaviour& filter = AddScript(gameObject, scripts.filtered);
    EXPECT_EQ(filter.GetAudioFilterDSP(), nullptr) << "not made before it is asked for";
    EXPECT_EQ(filter.GetOrCreateAudioFilterDSP(), &m_Record.guiStates);
    // The second call returns the same unit without making another, hence the single "create" in
    // the events.
    EXPECT_EQ(filter.GetOrCreateAudioFilterDSP(), &m_Record.guiStates);
    filter.SetEnabled(false);
    filter.SetEnabled(true);
    DestroyObjectChecked(&gameObject);
    // Disabling gives the first "bypass 5" and enabling "play 5". Destroying the enabled script
    // bypasses the unit once more before releasing it.
    EXPECT_EQ(m_Record.events, (Calls{"create", "bypass 5", "play 5", "bypass 5", "release 5"}));

    // A script without OnAudioFilterRead gets no unit.
    GameObject& silent = MakeGameObject("Silent");
    // The create hook is still installed here, so the null comes from the missing method and not
    // from a missing module.
    EXPECT_EQ(AddScript(silent, scripts.recorder).GetOrCreateAudioFilterDSP(), nullptr);
}
}
