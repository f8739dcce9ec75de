/*
 * Has the builder make its play scene live and checks the references between its scripts, texts,
 * buttons and input controls. Each test passes a callback to Inspect, which hands it the scene's
 * root objects. The helpers above the fixture do the searching: Walk visits the hierarchy,
 * ScriptOn and FindScript pick out managed instances by class, and CallsOf and ButtonCalls turn an
 * event's serialized listeners into comparable values. Pointers are compared directly, so a test
 * proves that two scripts name the same object and not merely similar ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pause/PauseMenu.h"
#include "Scripts/Game/Pieces/FieldPopulator.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/EventTrigger.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tools/Content/PlayerDataWriter.h"

using namespace KestuEngine;
namespace ScriptUI = KestuEngine::UI;

namespace
{
// Every object of the hierarchies, depth first.
void Walk(const std::vector<GameObject*>& roots, const std::function<void(GameObject&)>& visit)
{
    // A parent is visited before its children, and siblings in their transform order. The tests
    // that compare lists of button calls depend on this order. Each object must have a Transform,
    // as the result of the query is dereferenced unchecked.
    for (GameObject* root : roots)
    {
        visit(*root);
        const Transform& transform = *root->QueryComponent<Transform>();
        std::vector<GameObject*> children;
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            children.push_back(&transform.GetChild(i).GetGameObject());
        Walk(children, visit);
    }
}

// The managed instance of the object's behaviour of that class, or null.
VurdelObject* ScriptOn(const GameObject& gameObject, VurdelClass* klass)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Object& component = *gameObject.GetComponentAtIndex(i);
        // Native components have no managed instance, so they are passed over before the cast.
        if (!component.IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        VurdelObject* instance = static_cast<const VurdelBehaviour&>(component).GetInstance();
        // The instance test also accepts classes derived from klass. A behaviour without an
        // instance is skipped and does not end the search.
        if (instance != nullptr && vurdel_object_isinst(instance, klass) != nullptr)
            return instance;
    }
    return nullptr;
}

// The first behaviour of the class anywhere in the scene.
template <class T>
T* FindScript(const std::vector<GameObject*>& roots, VurdelClass* klass = vurdel::ClassOf<T>())
{
    VurdelObject* found = nullptr;
    // Walk cannot be stopped early; the null test keeps the first match in depth-first order while
    // the rest of the scene is still visited.
    Walk(roots, [&](GameObject& gameObject) {
        if (found == nullptr)
            found = ScriptOn(gameObject, klass);
    });
    return static_cast<T*>(found);
}

GameObject* NativeObject(GameObject_t* object) { return Native<GameObject>(object); }
// Gives null for a null component, so a caller that dereferences the result has to know the
// component is set.
GameObject* HolderOf(VurdelObject* component)
{
    return component != nullptr ? Native<Kestu::Component>(static_cast<Object_t*>(component))->GetGameObjectPtr() : nullptr;
}

// The serialized listeners of an event: target, method and argument mode.
struct Call
{
    // Compared by identity, so two objects of the same class do not count as the same target.
    VurdelObject* target;
    std::string method;
    int32_t mode;
    bool operator==(const Call& other) const { return target == other.target && method == other.method && mode == other.mode; }
};
std::vector<Call> CallsOf(VurdelObject* event)
{
    std::vector<Call> calls;
    // An event whose list was never made gives an empty result, the same as one with an empty
    // list.
    VurdelList* list = static_cast<KestuEventBase_t*>(event)->m_PersistentCalls->m_Calls;
    for (int32_t i = 0; list != nullptr && i < list->size; ++i)
    {
        // The list stores references, so the element's address is a pointer to a pointer and needs
        // one dereference to reach the listener.
        auto* listener = *static_cast<SerializedListener_t**>(vurdel::ListElementAddress(list, i));
        calls.push_back({listener->m_Target, Text(listener->m_MethodName), listener->m_Mode});
    }
    return calls;
}

// The click calls of the first button at or below the object.
std::vector<Call> ButtonCalls(GameObject& gameObject)
{
    std::vector<Call> calls;
    Walk({&gameObject}, [&](GameObject& each) {
        // The walk goes on until some calls are found: a button without listeners leaves the
        // result empty and the next button is tried. An empty answer therefore means that no
        // button here has a listener.
        if (auto* button = static_cast<ScriptUI::Button_t*>(ScriptOn(each, ScriptUI::ButtonClass())); button != nullptr && calls.empty())
            calls = CallsOf(button->m_OnPressed);
    });
    return calls;
}

bool IsUIText(VurdelObject* component) { return component != nullptr && vurdel_object_isinst(component, vurdel::ClassOf<ScriptUI::Text_t>()) != nullptr; }

// The builder's play scene, made live in this world as kestu-content makes it.
class GameSceneContent : public GameScriptsTest
{
protected:
    // The roots are meant for use inside the callback. An ASSERT that fails in the callback
    // returns from the callback alone, so Inspect still checks the builder's own result and error
    // afterwards.
    void Inspect(const std::function<void(const std::vector<GameObject*>&)>& inspect)
    {
        std::string error;
        ASSERT_TRUE(InspectGameSceneWithScripts(inspect, error)) << error;
    }
};

// The star field and the populator each hold a template object, and the scripts on those templates
// are checked as well as the fields that lead to them. A star's reference and the populator's refB
// must both be the player's own game object.
TEST_F(GameSceneContent, TheStarFieldAndTheFieldPopulatorNameThePlayer)
{
    Inspect([](const std::vector<GameObject*>& roots) {
        auto* player = FindScript<Player_t>(roots);
        ASSERT_NE(player, nullptr);
        GameObject_t* playerObject = Component_get_gameObject(player);

        auto* field = FindScript<StarField_t>(roots);
        ASSERT_NE(field, nullptr);
        // The field refers to a game object, so the star's script has to be looked up on it
        // instead of being read from the field directly.
        GameObject* star = NativeObject(field->prefab);
        ASSERT_NE(star, nullptr);
        auto* script = static_cast<Star_t*>(ScriptOn(*star, vurdel::ClassOf<Star_t>()));
        ASSERT_NE(script, nullptr) << "the template is a star";
        EXPECT_EQ(script->reference, playerObject);
        EXPECT_NE(script->detail, nullptr);
        EXPECT_NE(ScriptOn(*star, vurdel::ClassOf<StarSize_t>()), nullptr);
        auto* mover = static_cast<WrapMover_t*>(ScriptOn(*star, vurdel::ClassOf<WrapMover_t>()));
        ASSERT_NE(mover, nullptr);
        EXPECT_TRUE(mover->wrap);

        auto* populator = FindScript<FieldPopulator_t>(roots);
        ASSERT_NE(populator, nullptr);
        EXPECT_EQ(populator->refB, playerObject);
        EXPECT_NE(populator->refA, nullptr);
        GameObject* mote = NativeObject(populator->prefab);
        ASSERT_NE(mote, nullptr);
        // The class name in the message tells which of the three scripts the template lacks.
        for (VurdelClass* klass : {vurdel::ClassOf<FieldMember_t>(), vurdel::ClassOf<WrapMover_t>(), vurdel::ClassOf<Magnet_t>()})
            EXPECT_NE(ScriptOn(*mote, klass), nullptr) << vurdel::GetClassFullName(klass);
    });
}


// The heads-up texts are the UI's texts on a canvas drawn over the screen,
// showing their captions before the scripts first write them.
TEST_F(GameSceneContent, TheHeadsUpTextsAreUITextsOnAnOverlayCanvas)
{
    Inspect([](const std::vector<GameObject*>& roots) {
        auto* display = FindScript<ScoreDisplay_t>(roots);
        ASSERT_NE(display, nullptr);
        auto* spawner = FindScript<SpawnController_t>(roots);
        ASSERT_NE(spawner, nullptr);
        // The five texts belong to two scripts: four to the score display and the count to the
        // spawn controller. The name is used for the trace, so a failure inside the loop shows
        // which text it concerns.
        const struct
        {
            const char* name;
            Component_t* text;
        } texts[] = {{"score", display->scoreCanvasText},
                     {"multiplier", display->multiplierCanvasText},
                     {"pickups", display->pickupText},
                     {"lives", display->livesText},
                     {"count", spawner->countText}};
        for (const auto& t : texts)
        {
            SCOPED_TRACE(t.name);
            // The fields are typed as plain components, so the class must be confirmed before the
            // cast to Text_t below; ASSERT stops the callback if it is another class.
            ASSERT_TRUE(IsUIText(t.text));
            EXPECT_FALSE(Text(static_cast<ScriptUI::Text_t*>(t.text)->m_Text).empty());
            const Transform* above = HolderOf(t.text)->QueryComponent<Transform>();
            // Climbs to the topmost transform, so the canvas is expected on the root object
            // itself; a canvas on an object in between would not be found.
            while (above->GetParent() != nullptr)
                above = above->GetParent();
            const auto* canvas = above->GetGameObject().QueryComponent<::UI::Canvas>();
            ASSERT_NE(canvas, nullptr) << "under a canvas";
            EXPECT_EQ(canvas->GetRenderMode(), ::UI::kRenderModeScreenOverlay);
        }
        EXPECT_EQ(Text(static_cast<ScriptUI::Text_t*>(display->scoreCanvasText)->m_Text), "Score: 0");
        // Reads the panel's own active flag, whatever the state of its parents.
        EXPECT_FALSE(NativeObject(display->playPanel)->IsSelfActive()) << "shown once play begins";
    });
}

// The pause button and the panels' buttons call the pause menu; the
// completion panel, hidden until the game is complete, goes back to the
// menu through PauseMenu.Quit.
TEST_F(GameSceneContent, TheButtonsCallThePauseMenuAndTheCompletionPanelQuits)
{
    Inspect([](const std::vector<GameObject*>& roots) {
        auto* menu = FindScript<PauseMenu_t>(roots);
        auto* rounds = FindScript<RoundManager_t>(roots);
        auto* player = FindScript<Player_t>(roots);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(rounds, nullptr);
        // None of these may be empty, and each is a separate field, so a missing one is reported
        // without hiding the others.
        for (GameObject_t* part : {menu->pauseOverlay, menu->quitPrompt, menu->pauseButtonA, menu->pauseButtonB, menu->resumeControl})
            EXPECT_NE(part, nullptr);
        EXPECT_EQ(menu->player, player);
        EXPECT_EQ(menu->roundManager, rounds);
        EXPECT_EQ(Text(menu->menuScene), "menu");
        ASSERT_NE(menu->hudPanelHost, nullptr);
        GameObject& hudObject = *HolderOf(menu->hudPanelHost);
        // The behaviour is what is switched off here, not its game object, which also carries the
        // HudPanel and ScoreDisplay scripts looked up next.
        EXPECT_FALSE(static_cast<Behaviour*>(Native<Object>(menu->hudPanelHost))->GetEnabled()) << "on while paused only";
        auto* panel = static_cast<HudPanel_t*>(ScriptOn(hudObject, vurdel::ClassOf<HudPanel_t>()));
        ASSERT_NE(panel, nullptr) << "beside the pause menu's second behaviour";
        EXPECT_NE(ScriptOn(hudObject, vurdel::ClassOf<ScoreDisplay_t>()), nullptr) << "the round manager finds the panel on the score display";

        const Call toggle{menu, "TogglePause", kListenerModeVoid};
        ASSERT_NE(panel->pauseButtonBehaviour, nullptr);
        // The panel names its pause button twice, as a behaviour and as an object. Both routes are
        // followed, and each must lead to exactly one listener: TogglePause on this menu, without
        // an argument.
        EXPECT_EQ(CallsOf(static_cast<ScriptUI::Button_t*>(panel->pauseButtonBehaviour)->m_OnPressed), std::vector<Call>{toggle});
        EXPECT_EQ(ButtonCalls(*NativeObject(panel->pauseButtonObject)), std::vector<Call>{toggle});
        EXPECT_EQ(ButtonCalls(*NativeObject(menu->pauseButtonB)), std::vector<Call>{toggle});
        std::vector<std::string> pauseMethods, quitMethods;
        // Both panels start inactive, yet Walk still reaches their buttons because it follows the
        // transforms and does not look at the active state. The method names are gathered per
        // panel.
        for (GameObject_t* holder : {panel->pausePanel, panel->quitPanel})
        {
            EXPECT_FALSE(NativeObject(holder)->IsSelfActive());
            Walk({NativeObject(holder)}, [&](GameObject& each) {
                if (auto* button = static_cast<ScriptUI::Button_t*>(ScriptOn(each, ScriptUI::ButtonClass())))
                    for (const Call& call : CallsOf(button->m_OnPressed))
                    {
                        EXPECT_EQ(call.target, menu);
                        (holder == panel->pausePanel ? pauseMethods : quitMethods).push_back(call.method);
                    }
            });
        }
        // The order is that of the hierarchy, so swapping two buttons under a panel fails here
        // even when their calls are right.
        EXPECT_EQ(pauseMethods, (std::vector<std::string>{"TogglePause", "AskQuit"}));
        EXPECT_EQ(quitMethods, (std::vector<std::string>{"Quit", "CancelQuit"}));

        GameObject* complete = NativeObject(rounds->gameCompletePanel);
        ASSERT_NE(complete, nullptr);
        EXPECT_FALSE(complete->IsSelfActive());
        // Braces hold a single expected call, so a second listener on the completion panel's
        // button would fail as well.
        EXPECT_EQ(ButtonCalls(*complete), (std::vector<Call>{{menu, "Quit", kListenerModeVoid}}));
    });
}

// A press lands on the button under it: no part of a button (its caption
// among them) reaches past the button, where it would cover the one beside
// it (the quit dialogue's Yes and No sit 20 units apart).
TEST_F(GameSceneContent, NoButtonsPartReachesPastItsButton)
{
    Inspect([](const std::vector<GameObject*>& roots) {
        int buttons = 0;
        Walk(roots, [&](GameObject& each) {
            if (ScriptOn(each, ScriptUI::ButtonClass()) == nullptr)
                return;
            ++buttons;
            auto* button = each.QueryComponent<RectTransform>();
            // A failure here ends the visit to this one button; the walk continues with the
            // others.
            ASSERT_NE(button, nullptr) << each.GetName();
            const Vector2f extent = button->GetSizeDelta();
            Walk({&each}, [&](GameObject& part) {
                auto* rect = part.QueryComponent<RectTransform>();
                // Just the direct children are measured, since an anchored position is relative to
                // the parent; a deeper part's numbers could not be compared with the button's
                // extent.
                if (&part == &each || rect == nullptr || rect->GetParent() != button)
                    return;
                const Vector2f at = rect->GetAnchoredPosition();
                const Vector2f size = rect->GetSizeDelta();
                // Reads the position as the offset between centres, so the offset plus half the
                // part's width must stay within half the button's width. In a button 100 wide, a
                // caption 80 wide at x = 10 reaches 10 + 40 = 50 and passes; at 82 wide it reaches
                // 51 and fails.
                EXPECT_LE(std::abs(at.x) + size.x * 0.5f, extent.x * 0.5f) << each.GetName() << "/" << part.GetName();
                EXPECT_LE(std::abs(at.y) + size.y * 0.5f, extent.y * 0.5f) << each.GetName() << "/" << part.GetName();
            });
        });
        // Without a minimum the test would pass on a scene in which no button was found.
        EXPECT_GE(buttons, 6) << "pause, resume, quit, yes, no and the completion panel's";
    });
}

// The rig's stick drives both steering axes the player reads, its thrust
// button holds the player's thrust while pressed, and the scene brings its
// own event system.
TEST_F(GameSceneContent, TheInputRigHasAStickAndAThrustButtonAndTheSceneAnEventSystem)
{
    Inspect([](const std::vector<GameObject*>& roots) {
        auto* rig = FindScript<InputControlRig_t>(roots);
        auto* player = FindScript<Player_t>(roots);
        ASSERT_NE(rig, nullptr);
        GameObject& rigObject = *HolderOf(rig);
        // The search starts at the rig's object, so a stick elsewhere in the scene does not
        // satisfy the test.
        auto* stick = FindScript<OnScreenStick_t>({&rigObject});
        ASSERT_NE(stick, nullptr);
        EXPECT_EQ(stick->movementRange, 100);
        EXPECT_EQ(stick->axesToUse, kControlAxesBoth);
        EXPECT_EQ(Text(stick->horizontalName), "Horizontal");
        EXPECT_EQ(Text(stick->verticalName), "Vertical");
        auto* trigger = FindScript<EventSystems::EventTrigger_t>({&rigObject}, EventSystems::EventTriggerClass());
        ASSERT_NE(trigger, nullptr);
        VurdelList* entries = EventSystems::EventTrigger_get_triggers(trigger);
        // The exact size is asserted first because the loop below reads entries 0 and 1.
        ASSERT_EQ(entries->size, 2);
        const struct
        {
            int32_t kind;
            const char* method;
        } expected[] = {{EventSystems::kTriggerPointerPressed, "ThrustPressed"}, {EventSystems::kTriggerPointerReleased, "ThrustReleased"}};
        // Entries are compared by position, the press first and the release second. Each must hold
        // a single argument-free call whose target is the player script itself.
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* entry = *static_cast<EventSystems::EventTriggerEntry_t**>(vurdel::ListElementAddress(entries, i));
            EXPECT_EQ(entry->entryKind, expected[i].kind);
            EXPECT_EQ(CallsOf(entry->listeners), (std::vector<Call>{{player, expected[i].method, kListenerModeVoid}}));
        }
        auto* menu = FindScript<PauseMenu_t>(roots);
        auto* rounds = FindScript<RoundManager_t>(roots);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(rounds, nullptr);
        // The pause menu and the round manager must both name the rig's own object, the one that
        // holds the stick and the trigger, and not a child of it.
        EXPECT_EQ(NativeObject(menu->resumeControl), &rigObject) << "re-enabled on resume";
        EXPECT_EQ(NativeObject(rounds->playObjectA), &rigObject) << "shown with play";

        GameObject* events = nullptr;
        // Only the root objects are searched, so an event system placed deeper in the hierarchy
        // would not count. The input module must sit on the same object.
        for (GameObject* root : roots)
            if (ScriptOn(*root, EventSystems::EventSystemClass()) != nullptr)
                events = root;
        ASSERT_NE(events, nullptr);
        EXPECT_NE(ScriptOn(*events, EventSystems::StandaloneInputModuleClass()), nullptr);
    });
}
}
