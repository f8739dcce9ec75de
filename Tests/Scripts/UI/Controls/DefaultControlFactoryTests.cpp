/*
 * Builds whole controls with the default factory from an empty sprite set and inspects the
 * resulting hierarchy through the managed API. Each built root goes through Built, which keeps it
 * for the length of the test. The tests that depend on the canvas, for drawing, layout or layers,
 * then attach the root under it. The last test builds nothing and checks that the sprite set
 * itself is refused by marshalling.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/AxisControl.h"
#include "Scripts/UI/Controls/DefaultControlFactory.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Text.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// T has to be the layout of klass, since the cast is unchecked. The tests compare the result with
// null before they read its fields, as the component may be absent.
template <typename T>
T* BuiltComponent(GameObject_t* gameObject, VurdelClass* klass)
{
    return static_cast<T*>(GameObject_GetComponent(gameObject, TypeObject(klass)));
}
// The hierarchy lives on the transforms, so the way to a child object leads from the parent's
// transform to the child's and back to its game object.
GameObject_t* BuiltChild(GameObject_t* parent, int32_t index) { return Component_get_gameObject(Transform_GetChild(GameObject_get_transform(parent), index)); }
std::string BuiltName(Object_t* object) { return vurdel::ToUTF8(Object_get_name(object)); }

// Built controls live until the test ends: their roots are kept.
class DefaultControlFactoryTest : public ControlsTest
{
protected:
    // Registers the native object behind the wrapper and returns the wrapper, so a factory call
    // can be wrapped in place. Keeping the root is enough, as its children belong to it.
    GameObject_t* Built(GameObject_t* root)
    {
        Keep(*static_cast<Object*>(root->m_NativePtr));
        return root;
    }
    // Visits the object itself before its children, depth first. The walk follows transforms and
    // not active state, so an inactive dropdown template is visited too.
    static void EachDescendant(GameObject_t* gameObject, const std::function<void(GameObject_t*)>& visit)
    {
        visit(gameObject);
        Transform_t* transform = GameObject_get_transform(gameObject);
        for (int32_t i = 0; i < Transform_get_childCount(transform); ++i)
            EachDescendant(BuiltChild(gameObject, i), visit);
    }

    // Value-initialised, so every sprite reference is null and the controls are built without
    // sprites.
    ControlSprites_t sprites{};
};

TEST_F(DefaultControlFactoryTest, AButtonIs160By30WithACentredLabelOfItsName)
{
    GameObject_t* root = Built(DefaultControlFactory_BuildButton(sprites));
    const Vector2_t size = RectTransform_get_sizeDelta(static_cast<RectTransform_t*>(GameObject_get_transform(root)));
    EXPECT_FLOAT_EQ(size.x, 160);
    EXPECT_FLOAT_EQ(size.y, 30);
    ASSERT_EQ(Transform_get_childCount(GameObject_get_transform(root)), 1);
    auto* label = BuiltComponent<Text_t>(BuiltChild(root, 0), vurdel::ClassOf<Text_t>());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(vurdel::ToUTF8(Text_get_text(label)), BuiltName(root));
    // Anchor 4 is the centred alignment that the test name asks for.
    EXPECT_EQ(label->m_FontSettings->m_Anchor, 4);
    // Looked up by the base class, which a derived button satisfies.
    EXPECT_NE(BuiltComponent<Selectable_t>(root, SelectableClass()), nullptr);
}

TEST_F(DefaultControlFactoryTest, AToggleStartsOnWithItsCheckMarkShown)
{
    GameObject_t* root = nullptr;
    // A managed exception from building or attaching would otherwise lose its text. FAIL also
    // leaves the test, so the unset root is not used below.
    try
    {
        root = Built(DefaultControlFactory_BuildToggle(sprites));
        DefaultControlFactory_AttachUnder(root, Managed(*canvasObject));
    }
    catch (const VurdelManagedException& failure)
    {
        FAIL() << vurdel::ToUTF8(vurdel::ObjectToString(failure.GetException()));
    }
    auto* toggle = BuiltComponent<Toggle_t>(root, ToggleClass());
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->m_SwitchedOn);
    ASSERT_NE(toggle->m_CheckMark, nullptr);
    // A single frame is enough for a mark that is shown at once, while one that was still fading
    // in would have an alpha below 1.
    RunFrame();
    EXPECT_FLOAT_EQ(CanvasRenderer_GetColor(Graphic_get_cachedCanvasRenderer(toggle->m_CheckMark)).a, 1) << "shown at once, without a fade";
}

TEST_F(DefaultControlFactoryTest, ADropdownHasThreeOptionsShowsTheFirstAndKeepsItsTemplateInactive)
{
    GameObject_t* root = Built(DefaultControlFactory_BuildDropdown(sprites));
    auto* dropdown = BuiltComponent<Dropdown_t>(root, DropdownClass());
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(Dropdown_get_choices(dropdown)->size, 3);
    // The list gives the address of its slot, and the slot holds a reference, hence the double
    // pointer and the dereference.
    auto* first = *static_cast<DropdownOption_t**>(vurdel::ListElementAddress(Dropdown_get_choices(dropdown), 0));
    EXPECT_EQ(vurdel::ToUTF8(Text_get_text(dropdown->m_CaptionLabel)), vurdel::ToUTF8(first->m_Label));
    ASSERT_NE(dropdown->m_ListTemplate, nullptr);
    EXPECT_FALSE(GameObject_get_activeSelf(Component_get_gameObject(dropdown->m_ListTemplate)));
}

TEST_F(DefaultControlFactoryTest, AScrollViewsVerticalBarGrowsUpAndBothBarsHideAndResizeWhileTheContentFits)
{
    GameObject_t* root = Built(DefaultControlFactory_BuildScrollView(sprites));
    auto* scroll = BuiltComponent<ScrollRect_t>(root, ScrollRectClass());
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->m_VerticalBar, nullptr);
    ASSERT_NE(scroll->m_HorizontalBar, nullptr);
    EXPECT_EQ(scroll->m_VerticalBar->m_IncreaseDirection, kGrowsUp);
    EXPECT_EQ(scroll->m_HorizontalBarMode, kHideAndResizeView);
    EXPECT_EQ(scroll->m_VerticalBarMode, kHideAndResizeView);
    DefaultControlFactory_AttachUnder(root, Managed(*canvasObject));
    // Without extra size the content is no larger than the span of its anchors, so it fits the
    // view and neither bar is needed.
    RectTransform_set_sizeDelta(scroll->m_ContentRect, {0, 0});
    RunFrame();
    RunFrame();
    EXPECT_FALSE(GameObject_get_activeSelf(Component_get_gameObject(scroll->m_VerticalBar)));
    EXPECT_FALSE(GameObject_get_activeSelf(Component_get_gameObject(scroll->m_HorizontalBar)));
}

TEST_F(DefaultControlFactoryTest, EveryDescendantTakesTheParentsLayer)
{
    GameObject_t* root = Built(DefaultControlFactory_BuildDropdown(sprites));
    // Set before attaching, because attaching is the step that hands the parent's layer down.
    GameObject_set_layer(Managed(*canvasObject), 5);
    DefaultControlFactory_AttachUnder(root, Managed(*canvasObject));
    int32_t visited = 0;
    EachDescendant(root, [&](GameObject_t* each) {
        ++visited;
        EXPECT_EQ(GameObject_get_layer(each), 5) << BuiltName(each);
    });
    // Guards the check itself: a walk that stopped at the root would visit one object and pass the
    // layer test without seeing the rest.
    EXPECT_GE(visited, 13) << "the template's grandchildren and the scrollbar's included";
}

TEST_F(DefaultControlFactoryTest, TheSpriteSetCannotCrossToNativeCode)
{
    // Room for the native form. The conversion is expected to throw, so its contents are not read.
    char native[128] = {};
    const CaughtScriptingException caught =
        CatchScriptingException([&] { InteropToNative(vurdel::ClassOf<ControlSprites_t>(), &sprites, native); });
    EXPECT_EQ(caught.className, "System.Runtime.InteropServices.MarshalDirectiveException");
    // The text carries the managed names of the field and type, which differ from the C++ name
    // ControlSprites_t.
    EXPECT_EQ(caught.message, "Cannot marshal field 'standard' of type 'Resources': Reference type field marshaling is not supported.");
}
}
