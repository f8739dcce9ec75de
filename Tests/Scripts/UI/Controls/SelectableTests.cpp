/*
 * Sends pointer and move events to selectable controls and checks which state they evaluate, what
 * they show for it (a tint, a substituted sprite or nothing), and where the selection goes. The
 * state depends on several inputs together: the pointer, a held press, the selection, the
 * control's own interaction switch and the canvas groups above it. Tints are read from the
 * renderer without running a frame. The event system's selection is shared by a test's cases and
 * earlier controls stay in the scene, so loops clear or disable what could leak into the next
 * case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"
#include "Tests/Scripts/UI/Controls/TestControls.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
class SelectableTest : public ControlsTest
{
protected:
    // The test tints give the states distinct colours, so a colour comparison tells which state is
    // shown.
    Selectable_t* TintedControl(const char* name = "control", Vector2f position = {}, GameObject* parent = nullptr)
    {
        Selectable_t* control = AddControl("Selectable", name, parent, position);
        UseTestTints(control);
        return control;
    }
    GameObject_t* Selected() const { return system->m_SelectedObject; }
    // Starts from the spatial default and replaces the mode alone, which leaves the links as the
    // default has them.
    static Navigation_t Mode(int32_t mode)
    {
        Navigation_t navigation = Navigation_get_spatialDefault();
        navigation.m_NavigationMode = mode;
        return navigation;
    }
};

TEST_F(SelectableTest, AFreshControlIsSpatialTintedAndInteractableAndShowsTheIdleColourWithoutAFade)
{
    GameObject& object = MakeUIObject("control", canvasObject);
    AddComponentByName(object, "CanvasRenderer", nullptr);
    auto* graphic = static_cast<Graphic_t*>(static_cast<VurdelBehaviour*>(AddComponent(object, &NativeType::VurdelBehaviour, PlainGraphicClass()))->GetInstance());
    // Starts fully transparent, so the white checked at the end has to come from the control being
    // added and cannot be a leftover.
    CanvasRenderer_SetColor(Graphic_get_cachedCanvasRenderer(graphic), Color_t{0, 0, 0, 0});
    // Added after the graphic, because the control takes the graphic it finds on its object as its
    // state graphic.
    auto* control = static_cast<Selectable_t*>(static_cast<VurdelBehaviour*>(AddComponent(object, &NativeType::VurdelBehaviour, ClassNamed("Selectable")))->GetInstance());

    EXPECT_EQ(control->m_NavigationSettings.m_NavigationMode, kNavigationSpatial);
    EXPECT_EQ(control->m_TransitionKind, kTintColor);
    EXPECT_TRUE(control->m_InteractionEnabled);
    EXPECT_EQ(control->m_StateGraphic, graphic) << "the object's graphic becomes the state graphic";
    // The default tints are whole byte values over 255: 245 for hover, 200 with an alpha of 128
    // for disabled.
    EXPECT_TRUE(ColorNear(control->m_StateColors.m_HoverTint, Color_t{0.9607843f, 0.9607843f, 0.9607843f, 1}));
    EXPECT_TRUE(ColorNear(control->m_StateColors.m_DisabledTint, Color_t{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f}));
    EXPECT_TRUE(ColorNear(Shown(control), Color_t{1, 1, 1, 1})) << "no frame has run";
}

// canvas > outer > middle > control; groups with (interactable, ignores parents).
TEST_F(SelectableTest, ParentCanvasGroupsForbidInteractionUntilAGroupIgnoresItsParents)
{
    struct Group
    {
        bool present;
        bool interactable;
        bool ignoresParents;
    };
    // An empty group in a case leaves present false, so that level gets no CanvasGroup.
    struct Case
    {
        const char* name;
        Group outer;
        Group middle;
        bool unavailable;
    };
    // The climb starts at the control's parent and reads each group's own flag before asking
    // whether it ignores its parents. An ignoring group therefore hides the outer one but still
    // forbids by itself, which the third and fourth cases separate.
    const Case cases[] = {
        {"no groups", {}, {}, false},
        {"a non-interactable group above", {true, false, false}, {}, true},
        {"an ignoring group between stops the climb", {true, false, false}, {true, true, true}, false},
        {"a non-interactable group on the ignoring transform still forbids", {true, false, false}, {true, false, true}, true},
        {"interactable groups allow", {true, true, false}, {true, true, false}, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameObject& outer = MakeUIObject("outer", canvasObject);
        GameObject& middle = MakeUIObject("middle", &outer);
        Selectable_t* control = TintedControl("control", {}, &middle);
        StateColorSet_t colors = control->m_StateColors;
        // With a multiplier of 0.5 the shown colour is half the tint in all four channels, alpha
        // included, so the test also proves that the multiplier is applied.
        colors.m_TintMultiplier = 0.5f;
        Selectable_set_stateColors(control, colors);
        for (auto [object, group] : {std::pair{&outer, test.outer}, std::pair{&middle, test.middle}})
        {
            if (!group.present)
                continue;
            auto* canvasGroup = static_cast<::UI::CanvasGroup*>(AddComponentByName(*object, "CanvasGroup", nullptr));
            canvasGroup->SetInteractable(group.interactable);
            canvasGroup->SetIgnoreParentGroups(group.ignoresParents);
            // The control already exists when the group is added, so the change has to be
            // announced for it to look at its parents again.
            canvasGroup->Broadcast();
        }
        EXPECT_EQ(control->m_ParentGroupsAllowInteraction, !test.unavailable);
        // The forbidden state looks the same as a control that is switched off itself: both show
        // the disabled tint.
        const Color_t tint = test.unavailable ? kDisabledTint : kIdleTint;
        EXPECT_TRUE(ColorNear(Shown(control), Color_t{tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a * 0.5f}));
    }
}

TEST_F(SelectableTest, RightAndMiddlePressesChangeNothing)
{
    for (int32_t button : {kRightButton, kMiddleButton})
    {
        SCOPED_TRACE(button);
        Selectable_t* control = TintedControl();
        PointerEventRecord_t* record = PointerRecord(button, control);
        Deliver(control, record, kIPointerDownReceiver);
        EXPECT_FALSE(control->m_PointerHeld);
        EXPECT_EQ(Selected(), nullptr);
        EXPECT_TRUE(ColorNear(Shown(control), kIdleTint));

        // A left press is now held while the release still carries the other button, so the
        // buttons of press and release differ.
        Deliver(control, PointerRecord(kLeftButton, control), kIPointerDownReceiver);
        Deliver(control, record, kIPointerUpReceiver);
        EXPECT_TRUE(control->m_PointerHeld) << "only a left release ends a left press";
        // The left press selected the control. Without this the next button's check for no
        // selection would meet the old one.
        EventSystem_SelectShared(system, nullptr);
    }
}

TEST_F(SelectableTest, APressDraggedOffShowsHoveredAndAfterTheReleaseHoveredOnlyWhileSelected)
{
    struct Case
    {
        int32_t mode;
        Color_t afterRelease;
    };
    // The two modes differ in whether the press selects the control, and that decides the last
    // tint: a selected control still shows hovered with the pointer gone, an unselected one
    // returns to idle.
    for (const Case& test : {Case{kNavigationSpatial, kHoverTint}, Case{kNavigationOff, kIdleTint}})
    {
        SCOPED_TRACE(test.mode);
        Selectable_t* control = TintedControl();
        Selectable_set_navigationSettings(control, Mode(test.mode));
        PointerEventRecord_t* record = PointerRecord(kLeftButton, control);
        Deliver(control, record, kIPointerEnterReceiver);
        EXPECT_TRUE(ColorNear(Shown(control), kHoverTint));
        Deliver(control, record, kIPointerDownReceiver);
        EXPECT_TRUE(ColorNear(Shown(control), kPressTint));
        EXPECT_EQ(Selected() != nullptr, test.mode != kNavigationOff) << "a left press selects unless navigation is off";
        Deliver(control, record, kIPointerExitReceiver);
        // The pointer has left, yet the press is still held, and that combination evaluates as
        // hovered rather than held down.
        EXPECT_EQ(control->m_EvaluatedState, kStateHovered);
        EXPECT_TRUE(ColorNear(Shown(control), kHoverTint)) << "dragged off, not held down";
        // The release arrives while the pointer is outside, so neither hovering nor the press can
        // explain the tint that remains.
        Deliver(control, record, kIPointerUpReceiver);
        EXPECT_FALSE(control->m_PointerHeld);
        EXPECT_TRUE(ColorNear(Shown(control), test.afterRelease));
        EventSystem_SelectShared(system, nullptr);
    }
}

TEST_F(SelectableTest, HoveringLightsUpOnlyWhileNoOtherObjectHoldsAPress)
{
    struct Case
    {
        const char* name;
        bool pressElsewhere;
        bool pressHere;
        Color_t shown;
    };
    // The pointer enters the same control in all three cases. What varies is the object that the
    // record names as pressed: none, this control or the other one.
    const Case cases[] = {
        {"no press", false, false, kHoverTint},
        {"a press that began here", false, true, kHoverTint},
        {"a press on another object", true, false, kIdleTint},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Selectable_t* control = TintedControl();
        Selectable_t* other = TintedControl("other", {200, 0});
        // A null object stands for no press at all, even though the record still carries the left
        // button.
        PointerEventRecord_t* record = PointerRecord(kLeftButton, test.pressElsewhere ? other : (test.pressHere ? control : nullptr));
        Deliver(control, record, kIPointerEnterReceiver);
        EXPECT_TRUE(ColorNear(Shown(control), test.shown));
    }
}

TEST_F(SelectableTest, SwitchingInteractionOffWhileSelectedClearsTheSelection)
{
    Selectable_t* control = TintedControl();
    Deliver(control, PointerRecord(kLeftButton, control), kIPointerDownReceiver);
    // The release ends the press but keeps the selection, so what is cleared below is a selection
    // and not a held press.
    Deliver(control, PointerRecord(kLeftButton, control), kIPointerUpReceiver);
    ASSERT_EQ(Selected(), Component_get_gameObject(control));
    Selectable_set_interactionEnabled(control, false);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(control->m_HoldsSelection);
    EXPECT_TRUE(ColorNear(Shown(control), kDisabledTint));
    // Switching back on does not bring the selection back, so the control shows idle and not the
    // hover tint of a selected one.
    Selectable_set_interactionEnabled(control, true);
    EXPECT_TRUE(ColorNear(Shown(control), kIdleTint));
}

TEST_F(SelectableTest, FindNeighbourTiesGoToTheControlEnabledFirst)
{
    Selectable_t* self = TintedControl("self");
    // Both candidates share one position, so distance and direction cannot separate them and the
    // order of enabling decides.
    Selectable_t* first = TintedControl("first", {150, 0});
    Selectable_t* second = TintedControl("second", {150, 0});
    EXPECT_EQ(Selectable_FindNeighbour(self, Vector3_t{1, 0, 0}), first);
    // Disabling and enabling again moves the control behind the other in that order, so the same
    // search now returns the second.
    Behaviour_set_enabled(first, false);
    Behaviour_set_enabled(first, true);
    EXPECT_EQ(Selectable_FindNeighbour(self, Vector3_t{1, 0, 0}), second);
}

// self: 100 x 40 at the origin, so its right edge point is (50, 0).
TEST_F(SelectableTest, FindNeighbourSkipsCandidatesBesideBehindOrUnreachable)
{
    struct Case
    {
        const char* name;
        Vector2f position;
        // Runs after the candidate is built and tinted, and can make it unreachable without moving
        // it.
        std::function<void(Selectable_t*)> setUp;
        bool found;
    };
    // A candidate counts when its offset from the edge point (50, 0) leans towards the search
    // direction. For (150, 30) the offset is (100, 30) and its product with (1, 0) is 100. For
    // (50, 100) it is (0, 100) and the product is exactly 0, which is not enough. The last three
    // lie straight ahead and fail for their own state.
    const Case cases[] = {
        {"ahead", {150, 30}, [](Selectable_t*) {}, true},
        {"exactly beside the edge point", {50, 100}, [](Selectable_t*) {}, false},
        {"behind", {-150, 0}, [](Selectable_t*) {}, false},
        {"not interactable", {150, 0}, [](Selectable_t* c) { Selectable_set_interactionEnabled(c, false); }, false},
        {"navigation off", {150, 0}, [](Selectable_t* c) { Selectable_set_navigationSettings(c, Mode(kNavigationOff)); }, false},
        {"disabled", {150, 0}, [](Selectable_t* c) { Behaviour_set_enabled(c, false); }, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Selectable_t* self = TintedControl("self");
        Selectable_t* candidate = TintedControl("candidate", test.position);
        test.setUp(candidate);
        EXPECT_EQ(Selectable_FindNeighbour(self, Vector3_t{1, 0, 0}), test.found ? candidate : nullptr);
        // Both are disabled before the next case, since a leftover candidate ahead of the origin
        // would be found where null is expected.
        Behaviour_set_enabled(self, false);
        Behaviour_set_enabled(candidate, false);
    }
}

TEST_F(SelectableTest, MovesFollowTheLinksOrTheSearchTheModeAllows)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        bool linkRight;
        int32_t move;
        bool reachesNeighbour;
    };
    // A linked control without a link stays put although a neighbour lies to its right, so that
    // mode does not fall back to the search. The one-axis modes search along their own axis alone:
    // moving up side to side ignores the control above.
    const Case cases[] = {
        {"linked without a link", kNavigationLinked, false, kMoveRight, false},
        {"linked with a link", kNavigationLinked, true, kMoveRight, true},
        {"side to side moving up", kNavigationSideToSide, false, kMoveUp, false},
        {"side to side moving right", kNavigationSideToSide, false, kMoveRight, true},
        {"up and down moving right", kNavigationUpAndDown, false, kMoveRight, false},
        {"no move", kNavigationSpatial, false, kNoMove, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Selectable_t* self = TintedControl("self");
        Selectable_t* right = TintedControl("right", {150, 0});
        Selectable_t* above = TintedControl("above", {0, 150});
        Navigation_t navigation = Mode(test.mode);
        if (test.linkRight)
            navigation.m_SelectToRight = right;
        Selectable_set_navigationSettings(self, navigation);
        // The selection starts on the control itself, so a refused move shows as an unchanged
        // selection and not as an empty one.
        EventSystem_SelectShared(system, Component_get_gameObject(self));
        AxisEventRecord_t* record = AxisEventRecord_New(system);
        record->m_MoveDirection = test.move;
        Deliver(self, record, kIMoveReceiver);
        EXPECT_EQ(Selected(), Component_get_gameObject(test.reachesNeighbour ? right : self));
        EventSystem_SelectShared(system, nullptr);
        // The three controls would otherwise overlap those of the next case and compete with them
        // in its search.
        for (Selectable_t* control : {self, right, above})
            Behaviour_set_enabled(control, false);
    }
}

// The direction is divided by its larger component and multiplied by half the size, starting from
// the rect's centre. (1, 0.5) gives 50 and 0.5 x 20 = 10; (2, 1) shrinks to the same. With the
// pivot at the lower left the centre is (50, 20), so the point moves to (100, 30). A zero
// direction skips the division and yields the centre.
TEST_F(SelectableTest, EdgePointTowardScalesTheLargerComponentToTheEdge)
{
    struct Case
    {
        const char* name;
        Vector2f pivot;
        Vector2_t direction;
        Vector3_t expected;
    };
    // A 100 x 40 rect.
    const Case cases[] = {
        {"right, half up", {0.5f, 0.5f}, {1, 0.5f}, {50, 10, 0}},
        {"the same direction longer", {0.5f, 0.5f}, {2, 1}, {50, 10, 0}},
        {"zero: the centre", {0.5f, 0.5f}, {0, 0}, {0, 0, 0}},
        {"lower left corner", {0.5f, 0.5f}, {-3, -3}, {-50, -20, 0}},
        {"pivot at the lower left", {0, 0}, {1, 0.5f}, {100, 30, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameObject& object = MakeUIObject("rect", canvasObject);
        object.QueryComponent<RectTransform>()->SetPivot(test.pivot);
        auto* transform = reinterpret_cast<RectTransform_t*>(GameObject_get_transform(Managed(object)));
        const Vector3_t point = Selectable_EdgePointToward(transform, test.direction);
        EXPECT_FLOAT_EQ(point.x, test.expected.x);
        EXPECT_FLOAT_EQ(point.y, test.expected.y);
        EXPECT_EQ(point.z, 0);
    }
    // A null transform is accepted and gives the zero point.
    const Vector3_t none = Selectable_EdgePointToward(nullptr, Vector2_t{1, 0});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST_F(SelectableTest, AStateOutsideTheFourShowsOpaqueBlack)
{
    // The values -1 and 4 lie directly beside the range of states and 99 well outside it, so both
    // ends of the range are covered.
    for (int32_t state : {-1, 4, 99})
    {
        SCOPED_TRACE(state);
        Selectable_t* control = TintedControl();
        Selectable_ApplyStateVisuals(control, state, true);
        // The alpha of 1 matters: an unknown state is painted black rather than made invisible.
        EXPECT_TRUE(ColorNear(Shown(control), Color_t{0, 0, 0, 1}));
    }
}

// The trigger path needs an active animator with bound playables; without
// them a press still evaluates its state and nothing is tinted or logged.
TEST_F(SelectableTest, AnimatorTriggersWithoutABoundAnimatorDoNothing)
{
    for (bool withAnimator : {false, true})
    {
        SCOPED_TRACE(withAnimator);
        Selectable_t* control = TintedControl();
        if (withAnimator)
            ASSERT_NE(AddComponentByName(NativeObject(control), "Animator", nullptr), nullptr);
        Selectable_set_transitionKind(control, kAnimatorTriggers);
        // Set after the change of transition kind, so a tint applied by that change is
        // overwritten, and one applied by the events below would replace this grey.
        CanvasRenderer_SetColor(Graphic_get_cachedCanvasRenderer(control->m_StateGraphic), Color_t{0.25f, 0.25f, 0.25f, 1});
        Deliver(control, PointerRecord(kLeftButton, control), kIPointerEnterReceiver);
        Deliver(control, PointerRecord(kLeftButton, control), kIPointerDownReceiver);
        EXPECT_EQ(control->m_EvaluatedState, kStateHeldDown);
        EXPECT_TRUE(ColorNear(Shown(control), Color_t{0.25f, 0.25f, 0.25f, 1}));
        // The shortened word matches both "Error" and "error" in the log.
        EXPECT_EQ(log.CountContaining("rror"), 0u);
        EventSystem_SelectShared(system, nullptr);
    }
}

// Hover, press and the unavailable state each substitute their sprite on the
// state image; idle and a cleared control show the image's own sprite.
TEST_F(SelectableTest, SpriteSwapSubstitutesEachStatesSpriteOnTheStateImage)
{
    GameObject& object = MakeUIObject("control", canvasObject);
    AddComponentByName(object, "CanvasRenderer", nullptr);
    // The image has to be there before the control is added, so that the control can adopt it as
    // its state image.
    AddComponent(object, &NativeType::VurdelBehaviour, ClassNamed("Image"));
    auto* control = static_cast<Selectable_t*>(static_cast<VurdelBehaviour*>(AddComponent(object, &NativeType::VurdelBehaviour, ClassNamed("Selectable")))->GetInstance());
    Image_t* image = Selectable_get_stateImage(control);
    ASSERT_NE(image, nullptr);
    std::vector<Sprite*> natives;
    std::vector<Sprite_t*> sprites;
    // The native sprites are kept next to their wrappers: the control is given the wrappers, and
    // the natives are needed again for the destruction at the end.
    for (int i = 0; i < 3; ++i)
    {
        natives.push_back(NewTestObject<Sprite>());
        sprites.push_back(static_cast<Sprite_t*>(GetOrCreateScriptingWrapper(natives.back())));
    }
    Selectable_set_transitionKind(control, kSwapSprite);
    // The order is hover, press, unavailable, matching the three checks that follow.
    SpriteState_t states{sprites[0], sprites[1], sprites[2]};
    Selectable_set_stateSprites(control, states);
    PointerEventRecord_t* record = PointerRecord(kLeftButton, control);
    Deliver(control, record, kIPointerEnterReceiver);
    EXPECT_EQ(image->m_SubstituteSprite, sprites[0]);
    Deliver(control, record, kIPointerDownReceiver);
    EXPECT_EQ(image->m_SubstituteSprite, sprites[1]);
    // The press is still held here, so this also shows that the unavailable state takes precedence
    // over it.
    Selectable_set_interactionEnabled(control, false);
    EXPECT_EQ(image->m_SubstituteSprite, sprites[2]);
    // Switching off also dropped the selection made by the press. With release and exit following,
    // nothing holds the control in the hovered state and it can reach idle.
    Selectable_set_interactionEnabled(control, true);
    Deliver(control, record, kIPointerUpReceiver);
    Deliver(control, record, kIPointerExitReceiver);
    EXPECT_EQ(image->m_SubstituteSprite, nullptr) << "idle shows the image's own sprite";
    Behaviour_set_enabled(control, false);
    EXPECT_EQ(image->m_SubstituteSprite, nullptr);
    // The test made these sprites and destroys them itself, last, when the image no longer
    // substitutes one of them.
    for (Sprite* sprite : natives)
        DestroyObjectChecked(sprite);
}
}
