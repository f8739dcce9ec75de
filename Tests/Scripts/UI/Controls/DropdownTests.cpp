/*
 * Builds a dropdown with a hand-made list template and follows it through its life: filling in
 * options, opening, choosing, closing and refusing a faulty template. Opening clones the template
 * into a list root and adds a click shield under it; closing removes the shield at once and the
 * list only after a fade. NewDropdown must run before the other helpers, because they work on the
 * members it fills. Selections reach the journal through a listener labelled "chose", and the
 * fades are checked by reading the list's alpha between frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"
#include "Tests/Scripts/UI/Controls/TestControls.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
using Journal = std::vector<std::string>;
constexpr int32_t kPointerClicked = 4;

// Adds a script component and returns its managed instance. T must match klass, as neither cast is
// checked.
template <typename T>
T* AddBehaviour(GameObject& gameObject, VurdelClass* klass)
{
    return static_cast<T*>(static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass))->GetInstance());
}

// Finds a canvas method by name and parameter count and returns it as a function pointer. Function
// must spell out the real signature, with the instance as its first parameter.
template <typename Function>
Function CanvasCall(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<Canvas_t>(), name, parameterCount);
}
int32_t SortingOrder(GameObject_t* gameObject)
{
    auto* canvas = static_cast<Canvas_t*>(GameObject_GetComponent(gameObject, TypeObject(vurdel::ClassOf<Canvas_t>())));
    // Looked up once and reused by later calls. The object must have a canvas, since the component
    // is passed on without a null check.
    static const auto order = CanvasCall<int32_t (*)(Canvas_t*)>("get_sortingOrder", 0);
    return order(canvas);
}
int32_t SortingLayer(GameObject_t* gameObject)
{
    auto* canvas = static_cast<Canvas_t*>(GameObject_GetComponent(gameObject, TypeObject(vurdel::ClassOf<Canvas_t>())));
    static const auto layer = CanvasCall<int32_t (*)(Canvas_t*)>("get_sortingLayerID", 0);
    return layer(canvas);
}
// Reads the canvas group, through which the whole list fades as one. The list must still exist, so
// callers read it before the closing fade has ended.
float ListAlpha(GameObject_t* list)
{
    auto* group = static_cast<CanvasGroup_t*>(GameObject_GetComponent(list, TypeObject(vurdel::ClassOf<CanvasGroup_t>())));
    static const auto alpha = ClassBody<float (*)(CanvasGroup_t*)>(vurdel::ClassOf<CanvasGroup_t>(), "get_alpha", 0);
    return alpha(group);
}
std::string NameOf(Object_t* object) { return vurdel::ToUTF8(Object_get_name(object)); }

// A dropdown on the canvas with a caption label and icon and a list
// template of the usual shape: template > viewport > content > item (a
// toggle) > item label.
class DropdownTest : public ControlsTest
{
protected:
    // Clones of the list template carry their scripts' fields.
    DropdownTest()
    {
        // Runs once per process, with the first dropdown fixture. The base constructor has loaded
        // the script images by then.
        static const bool installed = [] {
            BuildScriptTransferTables();
            InstallScriptFieldSerialization();
            return true;
        }();
        (void)installed;
    }

    // Can be called more than once in a test: each call points the members at a new dropdown and
    // leaves the earlier one in the world.
    Dropdown_t* NewDropdown(Vector2f position = {})
    {
        dropdown = static_cast<Dropdown_t*>(AddControl("Dropdown", "dropdown", nullptr, position));
        GameObject& owner = NativeObject(dropdown);
        GameObject& captionObject = MakeUIObject("caption", &owner);
        AddComponentByName(captionObject, "CanvasRenderer", nullptr);
        caption = AddBehaviour<Text_t>(captionObject, vurdel::ClassOf<Text_t>());
        GameObject& iconObject = MakeUIObject("icon", &owner);
        AddComponentByName(iconObject, "CanvasRenderer", nullptr);
        icon = AddBehaviour<Image_t>(iconObject, vurdel::ClassOf<Image_t>());

        // The template spans the dropdown's width and hangs from its bottom edge by a top pivot.
        // For the default height of 40 at y 0 the bottom edge is at -20, so the template's top is
        // at -18 and, being 150 high, its bottom is at -168. The canvas ends at -200, so there the
        // list fits below.
        templateObject = &MakeUIObject("template", &owner);
        RectTransform_t* templateRect = ManagedRect(*templateObject);
        RectTransform_set_anchorMin(templateRect, {0, 0});
        RectTransform_set_anchorMax(templateRect, {1, 0});
        RectTransform_set_pivot(templateRect, {0.5f, 1});
        RectTransform_set_anchoredPosition(templateRect, {0, 2});
        RectTransform_set_sizeDelta(templateRect, {0, 150});
        GameObject& viewport = MakeUIObject("viewport", templateObject);
        // Stretched to all four edges with no extra size, so the viewport always matches the
        // template.
        RectTransform_t* viewportRect = ManagedRect(viewport);
        RectTransform_set_anchorMin(viewportRect, {0, 0});
        RectTransform_set_anchorMax(viewportRect, {1, 1});
        RectTransform_set_sizeDelta(viewportRect, {0, 0});
        content = &MakeUIObject("content", &viewport);
        // Pinned to the top of the viewport with a top pivot, so growing the content for more
        // items extends it downwards.
        RectTransform_t* contentRect = ManagedRect(*content);
        RectTransform_set_anchorMin(contentRect, {0, 1});
        RectTransform_set_anchorMax(contentRect, {1, 1});
        RectTransform_set_pivot(contentRect, {0.5f, 1});
        RectTransform_set_anchoredPosition(contentRect, {0, 0});
        RectTransform_set_sizeDelta(contentRect, {0, 28});
        item = &MakeUIObject("item", content);
        // Centred in the content: 20 high inside 28 leaves 4 units above and 4 below.
        RectTransform_t* itemRect = ManagedRect(*item);
        RectTransform_set_anchorMin(itemRect, {0, 0.5f});
        RectTransform_set_anchorMax(itemRect, {1, 0.5f});
        RectTransform_set_anchoredPosition(itemRect, {0, 0});
        RectTransform_set_sizeDelta(itemRect, {0, 20});
        AddComponentByName(*item, "CanvasRenderer", nullptr);
        AddBehaviour<Graphic_t>(*item, PlainGraphicClass());
        AddBehaviour<Toggle_t>(*item, ToggleClass());
        GameObject& itemLabelObject = MakeUIObject("item label", item);
        AddComponentByName(itemLabelObject, "CanvasRenderer", nullptr);
        itemLabel = AddBehaviour<Text_t>(itemLabelObject, vurdel::ClassOf<Text_t>());

        Dropdown_set_captionLabel(dropdown, caption);
        Dropdown_set_captionIcon(dropdown, icon);
        Dropdown_set_itemLabel(dropdown, itemLabel);
        Dropdown_set_listTemplate(dropdown, templateRect);
        // Hidden only after its parts are built and wired. Opening works on a clone, and the
        // original is expected to stay inactive.
        GameObject_SetActive(Managed(*templateObject), false);
        // In the event-defined mode the listener receives the index that the event was raised
        // with, which is how "chose:2" comes to carry the 2.
        ListenTo(dropdown->m_SelectionChanged, AddListener(owner, "chose"), "Chose", kListenerModeEventDefined);
        // Drops whatever was logged during set-up, so tests start from an empty journal.
        ControlJournal().clear();
        return dropdown;
    }
    void AddThreeOptions()
    {
        VurdelList* labels = vurdel::NewList(vurdel::Corlib().string);
        for (const char* label : {"A", "B", "C"})
        {
            VurdelString* text = vurdel::NewString(label);
            // The list stores references, so it is given the address of the variable that holds
            // the string.
            vurdel::ListAdd(labels, &text);
        }
        Dropdown_AppendLabels(dropdown, labels);
        ControlJournal().clear();
    }
    // The listener's entries; the test image's counting button shares the
    // button's layout, so buttons made by class log their states too.
    static Journal Choices()
    {
        Journal choices;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        for (const std::string& entry : ControlJournal())
            if (entry.rfind("chose:", 0) == 0)
                choices.push_back(entry);
        return choices;
    }
    std::string Caption() const { return vurdel::ToUTF8(Text_get_text(caption)); }
    // The items of the open list in child order, the template firs
    std::vector<GameObject_t*> ListItems() const
    {
        std::vector<GameObject_t*> items;
        // Reads the dropdown's own record of its items and not the hierarchy, so it needs an open
        // list.
        for (int32_t i = 0; i < dropdown->m_ListItems->size; ++i)
        {
            auto* each = *static_cast<DropdownListItem_t**>(vurdel::ListElementAddress(dropdown->m_ListItems, i));
            items.push_back(Component_get_gameObject(each));
        }
        return items;
    }
    // OpenList, with a managed exception reported as a failure.
    void Open()
    {
        // The failure is not fatal, so the test carries on after an exception. Tests therefore
        // check the list root before they use it.
        try
        {
            Dropdown_OpenList(dropdown);
        }
        catch (const VurdelManagedException& failure)
        {
            ADD_FAILURE() << "OpenList raised " << vurdel::ToUTF8(vurdel::ObjectToString(failure.GetException()));
        }
    }
    void Click(GameObject_t* target)
    {
        // Goes straight to the target without any hit test, so what lies in front of it makes no
        // difference. The record has no press target.
        PointerEventRecord_t* record = PointerRecord(kLeftButton, nullptr);
        EventDispatch_DeliverTo(target, record, static_cast<ReceiverKind>(kPointerClicked));
    }

    Dropdown_t* dropdown = nullptr;
    Text_t* caption = nullptr;
    Image_t* icon = nullptr;
    Text_t* itemLabel = nullptr;
    GameObject* templateObject = nullptr;
    GameObject* content = nullptr;
    GameObject* item = nullptr;
};

TEST_F(DropdownTest, WithoutOptionsTheCaptionIsEmptyTheIconHiddenAndTheIndexFixed)
{
    NewDropdown();
    // Called directly because nothing has changed an option or the index that would bring a
    // refresh about.
    Dropdown_RefreshCaption(dropdown);
    EXPECT_EQ(Caption(), "");
    EXPECT_FALSE(Behaviour_get_enabled(icon));
    // With no options there is no valid index to move to, so the index stays 0 and the listener
    // hears nothing.
    Dropdown_set_selectedIndex(dropdown, 1);
    EXPECT_EQ(dropdown->m_SelectedIndex, 0);
    EXPECT_TRUE(ControlJournal().empty());
}

TEST_F(DropdownTest, AnIndexBeyondTheOptionsStoresTheLastAndRaisesIt)
{
    NewDropdown();
    AddThreeOptions();
    EXPECT_EQ(Caption(), "A");
    // Three options make 2 the last index, so 7 is stored as 2. The same request again ends on 2
    // once more and is still raised, which gives two equal entries.
    Dropdown_set_selectedIndex(dropdown, 7);
    EXPECT_EQ(dropdown->m_SelectedIndex, 2);
    EXPECT_EQ(Caption(), "C");
    Dropdown_set_selectedIndex(dropdown, 7);
    EXPECT_EQ(ControlJournal(), Journal({"chose:2", "chose:2"})) << "raised even when clamping gives the old index";
}

TEST_F(DropdownTest, OpeningClonesTheTemplateAboveEverythingWithABlockerJustUnderIt)
{
    NewDropdown();
    AddThreeOptions();
    // Selecting the middle option first gives the open list an item to switch on that is not
    // simply the first.
    Dropdown_set_selectedIndex(dropdown, 1);
    Open();
    ASSERT_NE(dropdown->m_ListRoot, nullptr);
    ASSERT_NE(dropdown->m_ClickShield, nullptr);
    EXPECT_FALSE(GameObject_get_activeSelf(Managed(*templateObject))) << "the template stays inactive";
    // One step apart: the blocker covers the rest of the interface but stays below the list, so
    // the items can still be clicked. The shared sorting layer, checked next, is what makes the
    // two orders comparable.
    EXPECT_EQ(SortingOrder(dropdown->m_ListRoot), 30000);
    EXPECT_EQ(SortingOrder(dropdown->m_ClickShield), 29999);
    EXPECT_EQ(SortingLayer(dropdown->m_ClickShield), SortingLayer(dropdown->m_ListRoot));
    const std::vector<GameObject_t*> items = ListItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(NameOf(items[0]), "Option 0: A");
    EXPECT_EQ(NameOf(items[2]), "Option 2: C");
    auto* second = static_cast<Toggle_t*>(GameObject_GetComponent(items[1], TypeObject(ToggleClass())));
    EXPECT_TRUE(second->m_SwitchedOn) << "the selected option's item is on";
    // The items share one parent and y grows upwards, so the earlier option has the larger y.
    const float firstY = RectTransform_get_anchoredPosition(ManagedRect(*static_cast<GameObject*>(static_cast<Object*>(items[0]->m_NativePtr)))).y;
    const float lastY = RectTransform_get_anchoredPosition(ManagedRect(*static_cast<GameObject*>(static_cast<Object*>(items[2]->m_NativePtr)))).y;
    EXPECT_GT(firstY, lastY) << "the first option is at the top";
    // Read before any frame has run, so the fade is still at its start. The 0.2 s that follow are
    // ten frames and outlast the fade of 0.15 s.
    EXPECT_FLOAT_EQ(ListAlpha(dropdown->m_ListRoot), 0);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(ListAlpha(dropdown->m_ListRoot), 1) << "faded in within 0.15 s";
}

TEST_F(DropdownTest, AListThatWouldLeaveTheCanvasBelowOpensAbove)
{
    // At this height the dropdown's bottom edge is at -190. A list hanging from it would reach
    // from -188 down to -338, well past the canvas edge at -200.
    NewDropdown({0, -170});
    AddThreeOptions();
    Open();
    ASSERT_NE(dropdown->m_ListRoot, nullptr);
    // One slot for each corner; the call fills the array it is given.
    VurdelArray* corners = vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4);
    RectTransform_GetWorldCornerPoints(static_cast<RectTransform_t*>(GameObject_get_transform(dropdown->m_ListRoot)), corners);
    // The lower corners decide this: if the list had opened downwards they would lie near -338 and
    // fail.
    for (intptr_t i = 0; i < 4; ++i)
        EXPECT_GT(vurdel::ArrayAt<Vector3_t>(corners, i).y, -170) << "corner " << i << " above the dropdown's centre";
}

TEST_F(DropdownTest, TheBlockerClosesWithoutChoosingAndTheListGoesAfterItsFade)
{
    NewDropdown();
    AddThreeOptions();
    Open();
    // Three frames into a fade of 0.15 s, so the list is partly shown. The two asserts make sure
    // of it, because a closing fade from 0 or 1 would not tell whether it starts at the current
    // alpha.
    RunFor(0.06);
    const float shown = ListAlpha(dropdown->m_ListRoot);
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 1);
    Click(dropdown->m_ClickShield);
    // The blocker goes at once, while the list stays for its fade. Input outside the list is
    // therefore free again before the list is gone.
    EXPECT_EQ(dropdown->m_ClickShield, nullptr);
    EXPECT_EQ(dropdown->m_SelectedIndex, 0);
    EXPECT_TRUE(Choices().empty());
    // A fade restarted from full alpha would show up here as a value above the one just read.
    RunFrame(0.01);
    EXPECT_LE(ListAlpha(dropdown->m_ListRoot), shown) << "the fade starts from the current alpha";
    Open();
    EXPECT_EQ(dropdown->m_ClickShield, nullptr) << "a second open during the fade does nothing";
    // Together with the 0.01 s frame this makes 0.13 s since closing, so the list is still there.
    // The next 0.06 s bring it to 0.19 s, past the 0.15 s.
    RunFor(0.12);
    EXPECT_NE(dropdown->m_ListRoot, nullptr);
    RunFor(0.06);
    EXPECT_EQ(dropdown->m_ListRoot, nullptr) << "destroyed 0.15 s of real time after closing";
    Open();
    EXPECT_NE(dropdown->m_ListRoot, nullptr) << "closed lists open again";
}

TEST_F(DropdownTest, ClickingTheItemOfAnOptionSelectsIt)
{
    NewDropdown();
    AddThreeOptions();
    Open();
    // Collected after opening, because the items are clones that exist only for this list.
    const std::vector<GameObject_t*> items = ListItems();
    ASSERT_EQ(items.size(), 3u);
    // Option 2 differs from the selected option 0, so the click is a real change and raises
    // exactly one entry.
    Click(items[2]);
    EXPECT_EQ(dropdown->m_SelectedIndex, 2);
    EXPECT_EQ(Caption(), "C");
    EXPECT_EQ(Choices(), Journal({"chose:2"}));
    EXPECT_EQ(dropdown->m_ClickShield, nullptr) << "choosing closes the list";
}

TEST_F(DropdownTest, EachTemplateFaultLogsItsOwnErrorOncePerCheckAndNothingOpens)
{
    struct Case
    {
        const char* name;
        // Runs on a finished dropdown and breaks one thing. It captures the fixture, so it acts on
        // the members of the newest dropdown.
        std::function<void()> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no template", [this] { Dropdown_set_listTemplate(dropdown, nullptr); }, "has no list template"},
        {"the toggle on the template itself",
         [this] {
             // The item's own toggle has to go first; otherwise the template would still hold a
             // valid item and the fault would not arise.
             Object_DestroyImmediate1(GameObject_GetComponent(Managed(*item), TypeObject(ToggleClass())));
             GameObject_SetActive(Managed(*templateObject), true);
             AddBehaviour<Toggle_t>(*templateObject, ToggleClass());
             // Returns the template to the inactive state in which the other cases open it.
             GameObject_SetActive(Managed(*templateObject), false);
         },
         "needs an item with a Toggle"},
        {"the item under a plain transform",
         [this] {
             // MakeGameObject gives the holder a plain transform. Placed between the content and
             // the item, it leaves the item inside the template but with a parent that is not a
             // RectTransform.
             GameObject& holder = MakeGameObject("holder");
             auto* holderTransform = GameObject_get_transform(Managed(holder));
             Transform_SetParentStays(holderTransform, ManagedRect(*content), false);
             Transform_SetParentStays(ManagedRect(*item), holderTransform, false);
         },
         "must sit under a RectTransform"},
        {"the item label outside the item",
         [this] { Transform_SetParentStays(Component_get_transform(itemLabel), ManagedRect(*content), false); },
         "item label must be"},
        {"the item icon outside the item", [this] { Dropdown_set_itemIcon(dropdown, icon); }, "item icon must be"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh dropdown, so the damage done by one does not reach the next.
        NewDropdown();
        AddThreeOptions();
        c.spoil();
        // Cleared after the spoiling, so only what the two opens log is counted.
        log.Clear();
        Open();
        // The second open shows that the template is checked again each time: two opens must log
        // the error twice, not once.
        Open();
        EXPECT_EQ(dropdown->m_ListRoot, nullptr) << c.name;
        EXPECT_EQ(log.CountContaining(c.message), 2u) << c.name;
        // Counts the entries that mention "dropdown". As the expected message already accounts for
        // two, a total of two leaves no room for a further error that mentions it.
        EXPECT_EQ(log.CountContaining("dropdown"), 2u) << c.name << ": no other error";
    }
}
}
