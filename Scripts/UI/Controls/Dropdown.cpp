/*
 * Runs the dropdown control, from its options and caption to its pop-up list and the registration
 * of its types with the Vurdel runtime. Dropdown_OpenList clones the list template, makes one item
 * per option, sizes and places the list, fades it in and puts a click shield just behind it. An
 * item's toggle, a click on the shield or a cancel event leads to Dropdown_CloseList, which fades
 * the list out and starts a coroutine that destroys it. m_ListRoot ties these steps together:
 * while it holds a list, no second one opens, and the coroutine clears it at its end.
 * Dropdown_PrepareTemplate must succeed once before anything is cloned, and Awake must have made
 * the fade runner.
 */
#include "Scripts/UI/Controls/Dropdown.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "Scripts/UI/Core/Tweens.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/GraphicRaycaster.h"

namespace KestuEngine::UI
{
using EventSystems::BasicEventRecord_t;
using EventSystems::PointerEventRecord_t;

// The listener of one item's toggle: it knows its dropdown and toggle.
struct DropdownItemChoice_t : VurdelObject
{
    // One of these exists per list item. The toggle event passes just a bool, so this object is
    // what tells Choice_Invoke which toggle fired and which dropdown it belongs to.
    vurdel::Ref<Dropdown_t> m_Owner;
    vurdel::Ref<Toggle_t> m_Toggle;
};

// Destroys the closed list once the fade-out had its time.
struct DropdownListRemoval_t : VurdelObject
{
    // The routine has two steps. The first Removal_MoveNext hands out a wait, the second clears
    // the item list and destroys the root of this dropdown.
    vurdel::Ref<Dropdown_t> m_Owner;
    // Seconds to wait before the list is destroyed, passed on to WaitForRealSeconds_ctor.
    float m_Delay;
    // What the coroutine yields: the wait object after the first step, null once the routine has
    // ended.
    vurdel::Ref<VurdelObject> m_Current;
    // The whole state of the routine: false until the wait has been handed out, true when the next
    // step has to clean up.
    bool m_Waited;
};

namespace
{
// Sorting order of the list's canvas. The click shield takes one less, 29999, so it covers what
// sorts lower while the list's items stay in front of it.
constexpr int32_t kListSortingOrder = 30000;
constexpr float kFadeTime = 0.15f;
// Must not be shorter than kFadeTime, or the list would vanish before its fade-out is done.
constexpr float kDestroyDelay = 0.15f;
// The shield's image has to exist so that the shield's raycaster has a graphic to hit, but with
// zero alpha it does not show.
constexpr Color_t kTransparent{0, 0, 0, 0};

// The Clear body is looked up once, from the first list passed, and reused for later lists. The
// lists cleared in this code, options and list items, both hold object references.
void EmptyList(VurdelList* list)
{
    static const auto clear = LibraryBody<void (*)(VurdelObject*)>(list, "Clear", 0);
    clear(list);
}

bool IsLiveDropdown(Dropdown_t* self) { return UIComponent_IsLive(self); }
int32_t OptionCount(Dropdown_t* self) { return Checked(self->m_OptionList)->m_Entries->size; }
// Has no range check of its own. Callers keep the index within 0 and OptionCount - 1.
DropdownOption_t* OptionAt(Dropdown_t* self, int32_t index)
{
    return *static_cast<DropdownOption_t**>(vurdel::ListElementAddress(self->m_OptionList->m_Entries, index));
}
// A list slot holds a reference, so the element address is a pointer to a pointer and is read
// through once. T must match the list's real element type, since the cast checks nothing.
template <typename T>
T* ListAt(VurdelList* list, int32_t index)
{
    return *static_cast<T**>(vurdel::ListElementAddress(list, index));
}
// The second argument is the name of a constant declared on the Dropdown class at the end of the
// code, not the message itself. A name without a matching declaration has no text to look up.
void LogError(Dropdown_t*, const char* constant, Object_t* context)
{
    LogThroughDebugHandler(0, ClassLiteral(DropdownClass(), constant), context);
}

// ---- engine members the engine's headers leave out ----
template <typename Function>
Function CanvasBody(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<Canvas_t>(), name, parameterCount);
}
void SetOverrideSorting(Canvas_t* canvas, bool value)
{
    static const auto body = CanvasBody<void (*)(Canvas_t*, bool)>("set_overrideSorting", 1);
    body(canvas, value);
}
int32_t GetSortingOrder(Canvas_t* canvas)
{
    static const auto body = CanvasBody<int32_t (*)(Canvas_t*)>("get_sortingOrder", 0);
    return body(canvas);
}
void SetSortingOrder(Canvas_t* canvas, int32_t value)
{
    static const auto body = CanvasBody<void (*)(Canvas_t*, int32_t)>("set_sortingOrder", 1);
    body(canvas, value);
}
int32_t GetSortingLayer(Canvas_t* canvas)
{
    static const auto body = CanvasBody<int32_t (*)(Canvas_t*)>("get_sortingLayerID", 0);
    return body(canvas);
}
void SetSortingLayer(Canvas_t* canvas, int32_t value)
{
    static const auto body = CanvasBody<void (*)(Canvas_t*, int32_t)>("set_sortingLayerID", 1);
    body(canvas, value);
}
float GroupAlpha(CanvasGroup_t* group)
{
    static const auto body = ClassBody<float (*)(CanvasGroup_t*)>(vurdel::ClassOf<CanvasGroup_t>(), "get_alpha", 0);
    return body(group);
}
void SetGroupAlpha(CanvasGroup_t* group, float value)
{
    static const auto body = ClassBody<void (*)(CanvasGroup_t*, float)>(vurdel::ClassOf<CanvasGroup_t>(), "set_alpha", 1);
    body(group, value);
}

// Keeps a component the template already carries, with its settings, and adds one only where it is
// missing.
Component_t* FindOrAddComponent(GameObject_t* gameObject, VurdelClass* klass)
{
    Component_t* found = GameObject_GetComponent(gameObject, TypeObject(klass));
    if (IsGone(found))
        found = GameObject_AddComponent(gameObject, TypeObject(klass));
    return found;
}
GameObject_t* ObjectOf(Component_t* component) { return Component_get_gameObject(component); }
RectTransform_t* RectOf(GameObject_t* gameObject) { return static_cast<RectTransform_t*>(GameObject_get_transform(gameObject)); }

// The sprite is set first because the enabled state is read back from the image. An option without
// an icon therefore switches the image off instead of leaving an empty rectangle or the previous
// picture.
void ShowIcon(Image_t* icon, Sprite_t* sprite)
{
    Image_set_sprite(icon, sprite);
    Behaviour_set_enabled(icon, !IsGone(icon->m_Sprite));
}

// Builds a callback without arguments, as the shield button's press event needs. Events that carry
// a value go through CallbackOfOne, where the argument class picks the delegate type.
VurdelObject* CallbackOf(VurdelObject* target, const VurdelMethod* method)
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback");
    return vurdel::NewDelegate(klass, target, method);
}
VurdelObject* CallbackOfOne(VurdelClass* argument, VurdelObject* target, const VurdelMethod* method)
{
    return vurdel::NewDelegate(EventCallbackClass(&argument, 1), target, method);
}

// ---- construction ----
DropdownOptionList_t* NewOptionList()
{
    auto* list = static_cast<DropdownOptionList_t*>(vurdel::NewObject(vurdel::ClassOf<DropdownOptionList_t>()));
    list->m_Entries = vurdel::NewList(vurdel::ClassOf<DropdownOption_t>());
    return list;
}
void OptionList_ctor(DropdownOptionList_t* self) { VURDEL_RECEIVER(OptionList_ctor); self->m_Entries = vurdel::NewList(vurdel::ClassOf<DropdownOption_t>()); }
void Option_ctor(DropdownOption_t*) {}
void Option_ctorLabel(DropdownOption_t* self, VurdelString* label) { VURDEL_RECEIVER(Option_ctorLabel); self->m_Label = label; }
void Option_ctorIcon(DropdownOption_t* self, Sprite_t* icon) { VURDEL_RECEIVER(Option_ctorIcon); self->m_Icon = icon; }
void Option_ctorBoth(DropdownOption_t* self, VurdelString* label, Sprite_t* icon)
{
    VURDEL_RECEIVER(Option_ctorBoth);
    self->m_Label = label;
    self->m_Icon = icon;
}
void ValueEvent_ctor(DropdownValueEvent_t* self) { VURDEL_RECEIVER(ValueEvent_ctor); KestuTypedEventOf_ctor<1>(self); }

// One shared option with neither label nor icon, which Dropdown_RefreshCaption shows when there
// are no options. Since all dropdowns use the same object, nothing may write to it.
void Dropdown_cctor() { StaticStorageOf<Dropdown_t>().s_EmptyOption = DropdownOption_New(nullptr, nullptr); }

// The field objects are created before the base constructor runs, the order in which C# runs field
// initialisers. The fade runner is not made here but in Dropdown_Awake, since it is bound to a
// host behaviour.
void Dropdown_ctor(Dropdown_t* self)
{
    VURDEL_METHOD_FRAME(Dropdown_ctor);
    self->m_OptionList = NewOptionList();
    auto* event = static_cast<DropdownValueEvent_t*>(vurdel::NewObject(vurdel::ClassOf<DropdownValueEvent_t>()));
    ValueEvent_ctor(event);
    self->m_SelectionChanged = event;
    self->m_ListItems = vurdel::NewList(vurdel::ClassOf<DropdownListItem_t>());
    Selectable_ctor(self);
}

// FadeListAlpha needs the runner made here, so opening or closing a list relies on Awake having
// run.
void Dropdown_Awake(Dropdown_t* self)
{
    VURDEL_METHOD_FRAME(Dropdown_Awake);
    Selectable_AwakeBase(self);
    self->m_FadeRunner = TweenCoroutineRunner_New(vurdel::ClassOf<FloatTween_t>());
    TweenCoroutineRunner_BindHost(self->m_FadeRunner, self);
    if (!IsGone(self->m_CaptionIcon))
        Behaviour_set_enabled(self->m_CaptionIcon, !IsGone(self->m_CaptionIcon->m_Sprite));
    // The template is only a pattern to clone, so it must not show. Dropdown_OpenList switches it
    // on for the time it needs it and off again.
    if (!IsGone(self->m_ListTemplate))
        GameObject_SetActive(ObjectOf(self->m_ListTemplate), false);
}

// ---- the list ----
void SetListAlpha(Dropdown_t* self, float alpha)
{
    VURDEL_RECEIVER(SetListAlpha);
    if (IsGone(self->m_ListRoot))
        return;
    auto* group = static_cast<CanvasGroup_t*>(GameObject_GetComponent(self->m_ListRoot, TypeObject(vurdel::ClassOf<CanvasGroup_t>())));
    if (!IsGone(group))
        SetGroupAlpha(group, alpha);
}

// Runs SetListAlpha from start to end over the duration. Equal values start no tween, as when a
// list whose alpha is already 0 is closed.
void FadeListAlpha(Dropdown_t* self, float duration, float start, float end)
{
    VURDEL_RECEIVER(FadeListAlpha);
    if (end == start)
        return;
    FloatTween_t tween{};
    tween.m_Duration = duration;
    tween.m_StartValue = start;
    tween.m_TargetValue = end;
    // The fade goes on while the game is paused by a time scale of zero. The delayed destruction
    // waits in real seconds as well, so the two stay in step.
    tween.m_IgnoreTimeScale = true;
    // The callback's argument class must be the runtime's float class, matching the float
    // parameter of SetListAlpha.
    FloatTween_AddListenerCallback(&tween, CallbackOfOne(vurdel::Corlib().single, self, vurdel::tMethodOf<&SetListAlpha>));
    TweenCoroutineRunner_RunTween(self->m_FadeRunner, &tween);
}

// Makes an invisible button over the whole canvas, so that a press outside the list closes it. It
// reads the list's canvas through m_ListRoot, so the list must exist and carry the Canvas that
// Dropdown_PrepareTemplate put on the template.
GameObject_t* CreateClickShield(Dropdown_t* self, Canvas_t* canvas)
{
    VURDEL_METHOD_FRAME(CreateClickShield);
    auto* shield = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    GameObject_ctor(shield, ClassLiteral(DropdownClass(), "ShieldName"));
    auto* rect = static_cast<RectTransform_t*>(GameObject_AddComponent(shield, TypeObject(vurdel::ClassOf<RectTransform_t>())));
    Transform_SetParentStays(rect, Component_get_transform(canvas), false);
    // Anchors at 0 and 1 with a zero size delta stretch the shield over its parent, whatever size
    // the canvas has or later takes.
    RectTransform_set_anchorMin(rect, {0, 0});
    RectTransform_set_anchorMax(rect, {1, 1});
    RectTransform_set_sizeDelta(rect, {0, 0});
    auto* shieldCanvas = static_cast<Canvas_t*>(GameObject_AddComponent(shield, TypeObject(vurdel::ClassOf<Canvas_t>())));
    SetOverrideSorting(shieldCanvas, true);
    auto* listCanvas = static_cast<Canvas_t*>(GameObject_GetComponent(self->m_ListRoot, TypeObject(vurdel::ClassOf<Canvas_t>())));
    // Layer and order are read from the list's own canvas instead of the constant, so the shield
    // stays directly behind the list even if a derived class's clone sorts elsewhere. With the
    // default order of 30000 it gets 29999.
    SetSortingLayer(shieldCanvas, GetSortingLayer(listCanvas));
    SetSortingOrder(shieldCanvas, GetSortingOrder(listCanvas) - 1);
    GameObject_AddComponent(shield, TypeObject(EventSystems::GraphicRaycasterClass()));
    auto* image = static_cast<Image_t*>(GameObject_AddComponent(shield, TypeObject(vurdel::ClassOf<Image_t>())));
    Graphic_set_color(image, kTransparent);
    auto* button = static_cast<Button_t*>(GameObject_AddComponent(shield, TypeObject(ButtonClass())));
    KestuTypedEvent_AddListener(Button_get_onPressed(button), CallbackOf(self, vurdel::tMethodOf<&Dropdown_CloseList>));
    return shield;
}
void DestroyClickShield(Dropdown_t*, GameObject_t* shield) { Object_Destroy1(shield); }
GameObject_t* CloneListTemplate(Dropdown_t*, GameObject_t* original) { return static_cast<GameObject_t*>(Object_Instantiate(original)); }
void DestroyListRoot(Dropdown_t*, GameObject_t* list) { Object_Destroy1(list); }
DropdownListItem_t* CloneItemTemplate(Dropdown_t*, DropdownListItem_t* original)
{
    return static_cast<DropdownListItem_t*>(Object_Instantiate(original));
}
// Does nothing here because the items sit below the list root and are destroyed with it. It is a
// hook for derived classes, called for each item before the root goes.
void ReleaseListItem(Dropdown_t*, DropdownListItem_t*) {}

// Turns the toggle that fired into an option index by its place among its siblings, then selects
// that option and closes the list.
void OnItemToggled(Dropdown_t* self, Toggle_t* toggle)
{
    VURDEL_METHOD_FRAME(OnItemToggled);
    // A click on the option already selected switches its toggle off. It is put back on so the
    // check mark stays, and the list still closes.
    if (!toggle->m_SwitchedOn)
        Toggle_set_switchedOn(toggle, true);
    Transform_t* own = Component_get_transform(toggle);
    Transform_t* parent = Transform_get_parent(own);
    // Stays -1 when the toggle has no parent or is not found among the children, and the method
    // then ends without a selection.
    int32_t found = -1;
    for (int32_t i = 0; parent != nullptr && i < Transform_get_childCount(parent); ++i)
    {
        if (Object_op_Equality(Transform_GetChild(parent, i), own))
        {
            found = i;
            break;
        }
    }
    // The item template stays the content's first child.
    const int32_t chosen = found - 1;
    if (found < 0 || chosen < 0)
        return;
    Dropdown_set_selectedIndex(self, chosen);
    Dropdown_CloseList(self);
}
// The bool is ignored: switching on and switching off both count as choosing the item, and
// OnItemToggled restores the toggle in the second case.
void Choice_Invoke(DropdownItemChoice_t* self, bool) { VURDEL_RECEIVER(Choice_Invoke); OnItemToggled(Checked(self->m_Owner), self->m_Toggle); }
void Choice_ctor(DropdownItemChoice_t*) {}

// Clones the item template, puts the clone next to it and fills in the option's label and icon.
// Toggle, label and icon may each be absent from the template and are then skipped.
DropdownListItem_t* AddListItem(Dropdown_t* self, DropdownOption_t* option, DropdownListItem_t* itemTemplate, VurdelList* items)
{
    VURDEL_METHOD_FRAME(AddListItem);
    auto* item = reinterpret_cast<DropdownListItem_t* (*)(Dropdown_t*, DropdownListItem_t*)>(
        VirtualBody(self, vurdel::tMethodOf<&CloneItemTemplate>))(self, itemTemplate);
    // The clone must share the template's parent, because OnItemToggled derives the option index
    // from the sibling order there.
    Transform_SetParentStays(item->m_ItemRect, Transform_get_parent(itemTemplate->m_ItemRect), false);
    GameObject_t* itemObject = ObjectOf(item);
    GameObject_SetActive(itemObject, true);
    // The list's size before the add is the new item's index. The third option, labelled Red, is
    // thus named "Option 2: Red", and without a label just "Option 2".
    VurdelString* name = vurdel::ConcatStrings(ClassLiteral(DropdownClass(), "ItemPrefix"), vurdel::NewString(std::to_string(items->size).c_str()));
    if (option->m_Label != nullptr)
        name = vurdel::ConcatStrings(vurdel::ConcatStrings(name, ClassLiteral(DropdownClass(), "ItemSeparator")), option->m_Label);
    Object_set_name(itemObject, name);
    // The clone starts switched off whatever the template's toggle shows. FillList then switches
    // on the selected one.
    if (!IsGone(item->m_ItemToggle))
        Toggle_set_switchedOn(item->m_ItemToggle, false);
    if (!IsGone(item->m_Label))
        Text_set_text(item->m_Label, option->m_Label);
    if (!IsGone(item->m_Icon))
        ShowIcon(item->m_Icon, option->m_Icon);
    vurdel::ListAdd(items, &item);
    return item;
}

// Returns the first canvas collected from the dropdown and its parents, or null when there is
// none, in which case the list does not open. The pointer is copied out before the pooled list
// leaves its scope.
Canvas_t* CanvasAbove(Dropdown_t* self)
{
    PooledList canvases(SharedListPoolOf(vurdel::ClassOf<Canvas_t>()));
    GameObject_CollectComponentsInParent_T<Canvas_t>(ObjectOf(self), false, canvases.list);
    return canvases.list->size > 0 ? ListAt<Canvas_t>(canvases.list, 0) : nullptr;
}

// A list leaving the canvas on an axis opens on the other side.
void KeepListInCanvas(GameObject_t* listRoot, Canvas_t* canvas)
{
    // The corners are read once, so the test on the y axis uses the list's position from before
    // any mirroring on x.
    VurdelArray* corners = vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4);
    RectTransform_GetWorldCornerPoints(RectOf(listRoot), corners);
    auto* canvasRect = static_cast<RectTransform_t*>(Component_get_transform(canvas));
    const Rect_t bounds = RectTransform_get_rect(canvasRect);
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (intptr_t i = 0; i < 4; ++i)
        {
            const Vector3_t local = Transform_InverseTransformPoint(canvasRect, vurdel::ArrayAt<Vector3_t>(corners, i));
            const float value = axis == 0 ? local.x : local.y;
            const float low = axis == 0 ? bounds.x : bounds.y;
            const float high = low + (axis == 0 ? bounds.width : bounds.height);
            outside = outside || value < low || value > high;
        }
        if (outside)
            RectTransformUtility_MirrorRectOnAxis(RectOf(listRoot), axis, false, false);
    }
}

// Links two neighbouring items so that down and right lead from the first to the second, up and
// left back again.
void LinkNavigation(Toggle_t* previous, Toggle_t* current)
{
    // These are copies of the settings, so the changes take effect only through the setters below.
    // Links that are not overwritten stay, which lets a middle item keep its link to the previous
    // one when it is linked to the next.
    Navigation_t up = previous->m_NavigationSettings;
    Navigation_t down = current->m_NavigationSettings;
    up.m_NavigationMode = kNavigationLinked;
    down.m_NavigationMode = kNavigationLinked;
    up.m_SelectBelow = current;
    up.m_SelectToRight = current;
    down.m_SelectOnUp = previous;
    down.m_SelectToLeft = previous;
    Selectable_set_navigationSettings(previous, up);
    Selectable_set_navigationSettings(current, down);
}

// Rebuilds the item list from the options, one item per option in the same order. The index in
// m_ListItems, the option index and the sibling order must agree, since placement and selection
// count on it.
void FillList(Dropdown_t* self, DropdownListItem_t* itemTemplate)
{
    static VurdelClass* boolean = vurdel::Corlib().boolean;
    // Entries left from an earlier list would shift the item names and be counted in the content
    // height.
    EmptyList(self->m_ListItems);
    Toggle_t* previous = nullptr;
    for (int32_t i = 0; i < OptionCount(self); ++i)
    {
        DropdownListItem_t* item = AddListItem(self, OptionAt(self, i), itemTemplate, self->m_ListItems);
        if (IsGone(item))
            continue;
        vurdel::Ref<Toggle_t> toggle = item->m_ItemToggle;
        // The state is set before the listener is added, so marking the selected item cannot be
        // taken for a choice, which would close the list while it is still being built.
        Toggle_set_switchedOn(toggle, i == self->m_SelectedIndex);
        auto* choice = static_cast<DropdownItemChoice_t*>(vurdel::NewObject(vurdel::ClassOf<DropdownItemChoice_t>()));
        choice->m_Owner = self;
        // Each item needs its own choice object; a shared one would report the last toggle for all
        // of them.
        choice->m_Toggle = toggle;
        KestuTypedEvent1_AddListener(toggle->onValueChanged, CallbackOfOne(boolean, choice, vurdel::tMethodOf<&Choice_Invoke>));
        // The list opens with its current option selected, so keyboard or gamepad navigation
        // starts there.
        if (toggle->m_SwitchedOn)
            Selectable_TakeSelection(toggle);
        if (previous != nullptr)
            LinkNavigation(previous, toggle);
        previous = toggle;
    }
}

// Stacks the items from the top down in option order, measured from the content's bottom edge.
// With an offset of 4, a height of 20, three items and a pivot of 0.5, they get y = 4 + 40 + 10 =
// 54, then 34, then 14.
void PlaceItems(Dropdown_t* self, Vector2_t offsetMin, float height)
{
    const int32_t count = self->m_ListItems->size;
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform_t* rect = ListAt<DropdownListItem_t>(self->m_ListItems, i)->m_ItemRect;
        Vector2_t anchorMin = RectTransform_get_anchorMin(rect);
        Vector2_t anchorMax = RectTransform_get_anchorMax(rect);
        // Both vertical anchors go to the bottom edge, so y is counted from there and the size
        // delta equals the item's height. The horizontal anchors keep the template's values.
        anchorMin.y = anchorMax.y = 0;
        RectTransform_set_anchorMin(rect, anchorMin);
        RectTransform_set_anchorMax(rect, anchorMax);
        Vector2_t position = RectTransform_get_anchoredPosition(rect);
        // The last item has zero items below it, hence count - 1 - i. The pivot term is needed
        // because the anchored position places the pivot, not the lower edge.
        position.y = offsetMin.y + height * static_cast<float>(count - 1 - i) + height * RectTransform_get_pivot(rect).y;
        RectTransform_set_anchoredPosition(rect, position);
        Vector2_t size = RectTransform_get_sizeDelta(rect);
        size.y = height;
        RectTransform_set_sizeDelta(rect, size);
    }
}

// ---- delayed destruction ----
bool Removal_MoveNext(DropdownListRemoval_t* self)
{
    VURDEL_METHOD_FRAME(Removal_MoveNext);
    if (!self->m_Waited)
    {
        // Set before the wait is returned, so the next call goes on to the clean-up instead of
        // waiting again.
        self->m_Waited = true;
        auto* wait = static_cast<WaitForRealSeconds_t*>(vurdel::NewObject(vurdel::ClassOf<WaitForRealSeconds_t>()));
        WaitForRealSeconds_ctor(wait, self->m_Delay);
        self->m_Current = wait;
        return true;
    }
    Dropdown_t* owner = Checked(self->m_Owner);
    // Found through the owner's class, so that an override in a derived class runs instead of the
    // empty body here.
    auto release = reinterpret_cast<void (*)(Dropdown_t*, DropdownListItem_t*)>(VirtualBody(owner, vurdel::tMethodOf<&ReleaseListItem>));
    for (int32_t i = 0; i < owner->m_ListItems->size; ++i)
    {
        DropdownListItem_t* item = ListAt<DropdownListItem_t>(owner->m_ListItems, i);
        if (!IsGone(item))
            release(owner, item);
    }
    // The items are released first and dropped from the list before the root is destroyed, so the
    // release hook still gets existing items and no entry outlives its object.
    EmptyList(owner->m_ListItems);
    if (!IsGone(owner->m_ListRoot))
        reinterpret_cast<void (*)(Dropdown_t*, GameObject_t*)>(VirtualBody(owner, vurdel::tMethodOf<&DestroyListRoot>))(owner, owner->m_ListRoot);
    // From here on Dropdown_OpenList accepts a new opening; until then a click during the fade-out
    // has no effect.
    owner->m_ListRoot = nullptr;
    self->m_Current = nullptr;
    return false;
}
VurdelObject* Removal_get_Current(DropdownListRemoval_t* self) { VURDEL_RECEIVER(Removal_get_Current); return self->m_Current; }
void Removal_Reset(DropdownListRemoval_t*) {}
void Removal_ctor(DropdownListRemoval_t*) {}

// Only prepares the routine. Nothing waits or is destroyed until the result is passed to
// StartCoroutine and stepped.
VurdelObject* DestroyListAfterDelay(Dropdown_t* self, float delay)
{
    VURDEL_RECEIVER(DestroyListAfterDelay);
    auto* routine = static_cast<DropdownListRemoval_t*>(vurdel::NewObject(vurdel::ClassOf<DropdownListRemoval_t>()));
    routine->m_Owner = self;
    routine->m_Delay = delay;
    return routine;
}

// ---- receivers and plain properties ----
void Dropdown_HandlePointerClicked(Dropdown_t* self, PointerEventRecord_t*) { VURDEL_RECEIVER(Dropdown_HandlePointerClicked); Dropdown_OpenList(self); }
void Dropdown_HandleSubmitted(Dropdown_t* self, BasicEventRecord_t*) { VURDEL_RECEIVER(Dropdown_HandleSubmitted); Dropdown_OpenList(self); }
void Dropdown_HandleCancelled(Dropdown_t* self, BasicEventRecord_t*) { VURDEL_RECEIVER(Dropdown_HandleCancelled); Dropdown_CloseList(self); }
// Stores the caller's list itself, not a copy. Later changes made directly to that list reach the
// dropdown, but the caption follows only after a refresh.
void Dropdown_set_choices(Dropdown_t* self, VurdelList* value)
{
    VURDEL_RECEIVER(Dropdown_set_choices);
    Checked(self->m_OptionList)->m_Entries = value;
    Dropdown_RefreshCaption(self);
}
DropdownValueEvent_t* Dropdown_get_onValueChanged(Dropdown_t* self) { VURDEL_RECEIVER(Dropdown_get_onValueChanged); return self->m_SelectionChanged; }
void Dropdown_set_onValueChanged(Dropdown_t* self, DropdownValueEvent_t* value) { VURDEL_RECEIVER(Dropdown_set_onValueChanged); self->m_SelectionChanged = value; }
// Adds the option objects themselves, so they are shared with the caller's list. The caption is
// refreshed once at the end, as the first option added to an empty dropdown may be the one to
// show.
void AppendOptions(Dropdown_t* self, VurdelList* options)
{
    VURDEL_RECEIVER(AppendOptions);
    for (int32_t i = 0; i < Checked(options)->size; ++i)
    {
        DropdownOption_t* option = ListAt<DropdownOption_t>(options, i);
        vurdel::ListAdd(self->m_OptionList->m_Entries, &option);
    }
    Dropdown_RefreshCaption(self);
}
// Each sprite becomes an option without a label, so the caption text is empty when such an option
// is selected.
void AppendIcons(Dropdown_t* self, VurdelList* icons)
{
    VURDEL_RECEIVER(AppendIcons);
    for (int32_t i = 0; i < Checked(icons)->size; ++i)
    {
        DropdownOption_t* option = DropdownOption_New(nullptr, ListAt<Sprite_t>(icons, i));
        vurdel::ListAdd(self->m_OptionList->m_Entries, &option);
    }
    Dropdown_RefreshCaption(self);
}
bool PrepareTemplate_Body(Dropdown_t* self) { VURDEL_RECEIVER(PrepareTemplate_Body); return Dropdown_PrepareTemplate(self); }

void ListItem_ctor(DropdownListItem_t* self) { VURDEL_RECEIVER(ListItem_ctor); VurdelBehaviour_ctor(self); }
// Hovering selects the item, so pointer and keyboard navigation move the same selection instead of
// marking two items.
void ListItem_HandlePointerEntered(DropdownListItem_t* self, PointerEventRecord_t*)
{
    VURDEL_RECEIVER(ListItem_HandlePointerEntered);
    EventSystems::EventSystem_t* system = EventSystems::EventSystem_get_current();
    if (!IsGone(system))
        EventSystems::EventSystem_Select(system, ObjectOf(self), EventSystems::EventSystem_get_sharedBasicRecord(system));
}
// While the list is open the selection is on an item, so the cancel event arrives there and not at
// the dropdown. The dropdown is looked up among the item's parents; without one nothing happens.
void ListItem_HandleCancelled(DropdownListItem_t* self, BasicEventRecord_t*)
{
    VURDEL_RECEIVER(ListItem_HandleCancelled);
    auto* dropdown = static_cast<Dropdown_t*>(Component_GetComponentInParent(self, TypeObject(DropdownClass())));
    if (!IsGone(dropdown))
        Dropdown_CloseList(dropdown);
}
}

VurdelClass* DropdownClass() { return vurdel::ClassOf<Dropdown_t>(); }
VurdelClass* DropdownListItemClass() { return vurdel::ClassOf<DropdownListItem_t>(); }

DropdownOption_t* DropdownOption_New(VurdelString* label, Sprite_t* icon)
{
    auto* option = static_cast<DropdownOption_t*>(vurdel::NewObject(vurdel::ClassOf<DropdownOption_t>()));
    Option_ctorBoth(option, label, icon);
    return option;
}

// Hands out the dropdown's own list. Whoever edits it directly must call Dropdown_RefreshCaption
// afterwards.
VurdelList* Dropdown_get_choices(Dropdown_t* self) { VURDEL_RECEIVER(Dropdown_get_choices); return Checked(self->m_OptionList)->m_Entries; }

// Selects an option, refreshes the caption and raises the change event, in that order, so
// listeners already find the new index and caption in place.
void Dropdown_set_selectedIndex(Dropdown_t* self, int32_t value)
{
    VURDEL_METHOD_FRAME(Dropdown_set_selectedIndex);
    const int32_t count = OptionCount(self);
    // During play, selecting the current option again or having no options raises no event.
    // Outside play the steps below run even then, which refreshes the caption for an unchanged
    // index.
    if (Application_get_isPlaying() && (value == self->m_SelectedIndex || count == 0))
        return;
    // With three options, 7 becomes 2 and -4 becomes 0. With none, outside play, the result is -1.
    // The min and max pair allows that case, whereas std::clamp requires a lower bound that is not
    // above the upper one.
    self->m_SelectedIndex = std::min(std::max(value, 0), count - 1);
    Dropdown_RefreshCaption(self);
    UISystemProfilerApi_AddMarker(ClassLiteral(DropdownClass(), "ValueMarker"), self);
    // The event takes the argument by address, so the index is copied to a local. Listeners get
    // the clamped index, not the value passed in.
    int32_t index = self->m_SelectedIndex;
    KestuTypedEvent1_Invoke(Checked(self->m_SelectionChanged), vurdel::GenericArgument{&index});
}

void Dropdown_set_listTemplate(Dropdown_t* self, RectTransform_t* value)
{
    VURDEL_RECEIVER(Dropdown_set_listTemplate);
    self->m_ListTemplate = value;
    Dropdown_RefreshCaption(self);
}
void Dropdown_set_captionLabel(Dropdown_t* self, Text_t* value)
{
    VURDEL_RECEIVER(Dropdown_set_captionLabel);
    self->m_CaptionLabel = value;
    Dropdown_RefreshCaption(self);
}
void Dropdown_set_captionIcon(Dropdown_t* self, Image_t* value)
{
    VURDEL_RECEIVER(Dropdown_set_captionIcon);
    self->m_CaptionIcon = value;
    Dropdown_RefreshCaption(self);
}
void Dropdown_set_itemLabel(Dropdown_t* self, Text_t* value)
{
    VURDEL_RECEIVER(Dropdown_set_itemLabel);
    self->m_ItemLabel = value;
    Dropdown_RefreshCaption(self);
}
void Dropdown_set_itemIcon(Dropdown_t* self, Image_t* value)
{
    VURDEL_RECEIVER(Dropdown_set_itemIcon);
    self->m_ItemIcon = value;
    Dropdown_RefreshCaption(self);
}

// Each string becomes an option without an icon; an item or caption showing it has its icon image
// switched off.
void Dropdown_AppendLabels(Dropdown_t* self, VurdelList* labels)
{
    VURDEL_RECEIVER(Dropdown_AppendLabels);
    for (int32_t i = 0; i < Checked(labels)->size; ++i)
    {
        DropdownOption_t* option = DropdownOption_New(ListAt<VurdelString>(labels, i), nullptr);
        vurdel::ListAdd(self->m_OptionList->m_Entries, &option);
    }
    Dropdown_RefreshCaption(self);
}

// The selected index is left as it is. The caption turns empty, and once options are added again
// the old index counts again, clamped to their number.
void Dropdown_ClearChoices(Dropdown_t* self)
{
    VURDEL_RECEIVER(Dropdown_ClearChoices);
    EmptyList(Checked(self->m_OptionList)->m_Entries);
    Dropdown_RefreshCaption(self);
}

// Shows the selected option in the caption label and icon, or the shared empty option when there
// is none. The label and the icon may each be missing.
void Dropdown_RefreshCaption(Dropdown_t* self)
{
    VURDEL_METHOD_FRAME(Dropdown_RefreshCaption);
    DropdownOption_t* option = StaticsOf<Dropdown_t>().s_EmptyOption;
    const int32_t count = OptionCount(self);
    // The index is clamped for display only and not stored. With index 5 and three options the
    // caption shows option 2 while m_SelectedIndex stays 5.
    if (count > 0)
        option = OptionAt(self, std::clamp(self->m_SelectedIndex, 0, count - 1));
    // An option's label may be null, and the caption then gets an empty string instead of null.
    if (!IsGone(self->m_CaptionLabel))
        Text_set_text(self->m_CaptionLabel, option->m_Label != nullptr ? option->m_Label.Get() : vurdel::NewString(""));
    if (!IsGone(self->m_CaptionIcon))
        ShowIcon(self->m_CaptionIcon, option->m_Icon);
}

// Checks the list template and equips it for cloning: an item component on the toggle's object,
// and a canvas, raycaster and canvas group on the root. Returns false and logs the reason if the
// template cannot be used. A failure leaves m_TemplateReady false, so the next opening checks
// again; after a success Dropdown_OpenList does not call this again.
bool Dropdown_PrepareTemplate(Dropdown_t* self)
{
    VURDEL_METHOD_FRAME(Dropdown_PrepareTemplate);
    self->m_TemplateReady = false;
    if (IsGone(self->m_ListTemplate))
    {
        LogError(self, "NoTemplateError", self);
        return false;
    }
    GameObject_t* templateObject = ObjectOf(self->m_ListTemplate);
    // The template is active during the checks and the set-up. Both the refusal and the success
    // path switch it off again.
    GameObject_SetActive(templateObject, true);
    auto* toggle = static_cast<Toggle_t*>(Component_GetComponentInChildren(self->m_ListTemplate, TypeObject(ToggleClass()), false));
    self->m_TemplateReady = true;
    // Holds the name of the error constant to log, null while the template passes. Only the first
    // failing check is reported.
    const char* refusal = nullptr;
    // The order of the checks matters: the transform is null when no toggle was found, and the
    // later checks use it only after the first one has passed.
    Transform_t* toggleTransform = IsGone(toggle) ? nullptr : Component_get_transform(toggle);
    // A toggle on the template's root is refused, because the root is the list itself and an item
    // needs a parent inside it to be cloned into.
    if (IsGone(toggle) || Object_op_Equality(toggleTransform, self->m_ListTemplate))
        refusal = "NoItemToggleError";
    else if (vurdel_object_isinst(Transform_get_parent(toggleTransform), vurdel::ClassOf<RectTransform_t>()) == nullptr)
        refusal = "ItemParentError";
    else if (!IsGone(self->m_ItemLabel) && !Transform_IsChildOf(Component_get_transform(self->m_ItemLabel), toggleTransform))
        refusal = "ItemLabelError";
    else if (!IsGone(self->m_ItemIcon) && !Transform_IsChildOf(Component_get_transform(self->m_ItemIcon), toggleTransform))
        refusal = "ItemIconError";
    if (refusal != nullptr)
    {
        self->m_TemplateReady = false;
        LogError(self, refusal, self->m_ListTemplate);
        GameObject_SetActive(templateObject, false);
        return false;
    }
    auto* item = static_cast<DropdownListItem_t*>(GameObject_AddComponent(ObjectOf(toggle), TypeObject(DropdownListItemClass())));
    // Item clones are filled and placed through these four references, so they must be set before
    // the template is cloned.
    item->m_Label = self->m_ItemLabel;
    item->m_Icon = self->m_ItemIcon;
    item->m_ItemToggle = toggle;
    item->m_ItemRect = static_cast<RectTransform_t*>(toggleTransform);
    auto* canvas = static_cast<Canvas_t*>(FindOrAddComponent(templateObject, vurdel::ClassOf<Canvas_t>()));
    // With its own sorting the list is drawn over the other controls of its canvas instead of at
    // its place in the hierarchy.
    SetOverrideSorting(canvas, true);
    SetSortingOrder(canvas, kListSortingOrder);
    // A nested canvas needs its own raycaster for its items to receive pointer events.
    FindOrAddComponent(templateObject, EventSystems::GraphicRaycasterClass());
    // SetListAlpha fades the whole list through this group; without it the list would appear and
    // vanish at once.
    FindOrAddComponent(templateObject, vurdel::ClassOf<CanvasGroup_t>());
    GameObject_SetActive(templateObject, false);
    self->m_TemplateReady = true;
    return true;
}

// Builds and shows the list. It does nothing if the dropdown is not live or cannot interact, if a
// list is still there, including one that is fading out, if the template is refused, or if no
// canvas lies above.
void Dropdown_OpenList(Dropdown_t* self)
{
    VURDEL_METHOD_FRAME(Dropdown_OpenList);
    if (!IsLiveDropdown(self) || !Selectable_CanInteract(self) || !IsGone(self->m_ListRoot))
        return;
    if (!self->m_TemplateReady && !Dropdown_PrepareTemplate(self))
        return;
    Canvas_t* canvas = CanvasAbove(self);
    if (IsGone(canvas))
        return;
    GameObject_t* templateObject = ObjectOf(self->m_ListTemplate);
    // The template is cloned while active and is switched off again only near the end, after the
    // list has been laid out.
    GameObject_SetActive(templateObject, true);
    GameObject_t* listRoot = reinterpret_cast<GameObject_t* (*)(Dropdown_t*, GameObject_t*)>(
        VirtualBody(self, vurdel::tMethodOf<&CloneListTemplate>))(self, templateObject);
    // Set before the fade and the shield, which both find the list through this field.
    self->m_ListRoot = listRoot;
    Object_set_name(listRoot, ClassLiteral(DropdownClass(), "ListName"));
    GameObject_SetActive(listRoot, true);
    Transform_SetParentStays(RectOf(listRoot), Transform_get_parent(self->m_ListTemplate), false);

    // Finds the item component that Dropdown_PrepareTemplate added, in the clone this time. Its
    // rectangle's parent is the content that receives the items.
    auto* itemTemplate = static_cast<DropdownListItem_t*>(Component_GetComponentInChildren(RectOf(listRoot), TypeObject(DropdownListItemClass()), false));
    auto* content = static_cast<RectTransform_t*>(Transform_get_parent(Checked(itemTemplate)->m_ItemRect));
    GameObject_SetActive(ObjectOf(itemTemplate), true);
    const Rect_t contentRect = RectTransform_get_rect(content);
    const Rect_t itemRect = RectTransform_get_rect(itemTemplate->m_ItemRect);
    const Vector3_t itemPosition = Transform_get_localPosition(itemTemplate->m_ItemRect);
    // The margins between the item template and the content's edges. With a content from -14 to 14
    // and an item from -10 to 10 at local y 0, offsetMin.y is 4 and offsetMax.y is -4.
    const Vector2_t offsetMin{itemRect.x - contentRect.x + itemPosition.x, itemRect.y - contentRect.y + itemPosition.y};
    const Vector2_t offsetMax{itemRect.x + itemRect.width - (contentRect.x + contentRect.width) + itemPosition.x,
                              itemRect.y + itemRect.height - (contentRect.y + contentRect.height) + itemPosition.y};
    const float height = itemRect.height;

    FillList(self, itemTemplate);

    Vector2_t contentSize = RectTransform_get_sizeDelta(content);
    // Makes room for all items plus both margins. With a height of 20 and margins of 4 and -4,
    // three items need 60 + 4 + 4 = 68.
    contentSize.y = height * static_cast<float>(self->m_ListItems->size) + offsetMin.y - offsetMax.y;
    RectTransform_set_sizeDelta(content, contentSize);
    // The space the list would leave empty. A list 150 high around a content of 68 is cut by 82; a
    // content higher than the list leaves the list at the template's height.
    const float extra = RectTransform_get_rect(RectOf(listRoot)).height - RectTransform_get_rect(content).height;
    if (extra > 0)
    {
        Vector2_t listSize = RectTransform_get_sizeDelta(RectOf(listRoot));
        listSize.y -= extra;
        RectTransform_set_sizeDelta(RectOf(listRoot), listSize);
    }
    // Must follow the shrinking above, because the test uses the list's final corners. A short
    // list may fit where the full template height would not.
    KeepListInCanvas(listRoot, canvas);
    PlaceItems(self, offsetMin, height);
    FadeListAlpha(self, kFadeTime, 0.0f, 1.0f);
    GameObject_SetActive(templateObject, false);
    // The clone's item template is hidden but not destroyed, since OnItemToggled counts on it as
    // the content's first child.
    GameObject_SetActive(ObjectOf(itemTemplate), false);
    // Comes last because the shield copies the sorting layer and order from the finished list's
    // canvas.
    self->m_ClickShield = reinterpret_cast<GameObject_t* (*)(Dropdown_t*, Canvas_t*)>(
        VirtualBody(self, vurdel::tMethodOf<&CreateClickShield>))(self, canvas);
}

// Fades the list out, removes the shield at once and gives the selection back to the dropdown. The
// list itself stays in m_ListRoot until the coroutine destroys it. Without an open list, just the
// selection step has an effect.
void Dropdown_CloseList(Dropdown_t* self)
{
    VURDEL_METHOD_FRAME(Dropdown_CloseList);
    if (!IsGone(self->m_ListRoot))
    {
        auto* group = static_cast<CanvasGroup_t*>(GameObject_GetComponent(self->m_ListRoot, TypeObject(vurdel::ClassOf<CanvasGroup_t>())));
        // Starts from the current alpha, so a list closed halfway through its fade-in goes from,
        // say, 0.4 to 0 without first jumping to full. Without a group 1 is assumed.
        FadeListAlpha(self, kFadeTime, IsGone(group) ? 1.0f : GroupAlpha(group), 0.0f);
        if (IsLiveDropdown(self))
            VurdelBehaviour_StartCoroutine_Auto(self, DestroyListAfterDelay(self, kDestroyDelay));
    }
    // The shield is not faded with the list, so controls behind it can be used again during the
    // fade-out.
    if (!IsGone(self->m_ClickShield))
        reinterpret_cast<void (*)(Dropdown_t*, GameObject_t*)>(VirtualBody(self, vurdel::tMethodOf<&DestroyClickShield>))(self, self->m_ClickShield);
    self->m_ClickShield = nullptr;
    // The selection is usually on an item that is about to be destroyed, so it moves back to the
    // dropdown and navigation can go on from there.
    Selectable_TakeSelection(self);
}

VURDEL_CLASS(DropdownOption_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.Dropdown/DropdownOption")
{
    VURDEL_FIELD("[SerializeField] private string m_Label", m_Label);
    VURDEL_FIELD("[SerializeField] private Sprite m_Icon", m_Icon);
    VURDEL_METHOD("public .ctor()", Option_ctor);
    VURDEL_METHOD("public .ctor(string text)", Option_ctorLabel);
    VURDEL_METHOD("public .ctor(Sprite image)", Option_ctorIcon);
    VURDEL_METHOD("public .ctor(string text, Sprite image)", Option_ctorBoth);
    VURDEL_METHOD("public string get_label()", EventSystems::FieldGet<&DropdownOption_t::m_Label>);
    VURDEL_METHOD("public Sprite get_icon()", EventSystems::FieldGet<&DropdownOption_t::m_Icon>);
}

VURDEL_CLASS(DropdownOptionList_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.Dropdown/DropdownOptionList")
{
    VURDEL_FIELD("[SerializeField] private List<Dropdown/DropdownOption> m_Entries", m_Entries);
    VURDEL_METHOD("public .ctor()", OptionList_ctor);
    VURDEL_METHOD("public List<Dropdown/DropdownOption> get_entries()", EventSystems::FieldGet<&DropdownOptionList_t::m_Entries>);
}

VURDEL_CLASS(DropdownValueEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.Dropdown/DropdownValueEvent : KestuTypedEvent<int>")
{
    VURDEL_METHOD("public .ctor()", ValueEvent_ctor);
}

VURDEL_CLASS(DropdownItemChoice_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.DropdownItemChoice")
{
    VURDEL_FIELD("public Dropdown m_Owner", m_Owner);
    VURDEL_FIELD("public Toggle m_Toggle", m_Toggle);
    VURDEL_METHOD("public .ctor()", Choice_ctor);
    VURDEL_METHOD("public void Invoke(bool on)", Choice_Invoke);
}

// Declared as an IEnumerator so that the engine's coroutines can step it through MoveNext and read
// the wait from Current.
VURDEL_CLASS(DropdownListRemoval_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.DropdownListRemoval : IEnumerator")
{
    VURDEL_FIELD("public Dropdown m_Owner", m_Owner);
    VURDEL_FIELD("public float m_Delay", m_Delay);
    VURDEL_FIELD("private object m_Current", m_Current);
    VURDEL_FIELD("private bool m_Waited", m_Waited);
    VURDEL_METHOD("public .ctor()", Removal_ctor);
    VURDEL_METHOD("public bool MoveNext()", Removal_MoveNext);
    VURDEL_METHOD("public object get_Current()", Removal_get_Current);
    VURDEL_METHOD("public void Reset()", Removal_Reset);
}

VURDEL_CLASS(DropdownListItem_t, "KestuEngine.UI.dll",
             "public class KestuEngine.UI.Dropdown/DropdownListItem : VurdelBehaviour, IPointerEnterReceiver, ICancelReceiver")
{
    // These four are serialised fields, filled on the template's item by Dropdown_PrepareTemplate.
    VURDEL_FIELD("[SerializeField] private Text m_Label", m_Label);
    VURDEL_FIELD("[SerializeField] private Image m_Icon", m_Icon);
    VURDEL_FIELD("[SerializeField] private RectTransform m_ItemRect", m_ItemRect);
    VURDEL_FIELD("[SerializeField] private Toggle m_ItemToggle", m_ItemToggle);
    VURDEL_METHOD("public .ctor()", ListItem_ctor);
    VURDEL_METHOD("public Text get_label()", EventSystems::FieldGet<&DropdownListItem_t::m_Label>);
    VURDEL_METHOD("public Image get_icon()", EventSystems::FieldGet<&DropdownListItem_t::m_Icon>);
    VURDEL_METHOD("public RectTransform get_itemRect()", EventSystems::FieldGet<&DropdownListItem_t::m_ItemRect>);
    VURDEL_METHOD("public Toggle get_itemToggle()", EventSystems::FieldGet<&DropdownListItem_t::m_ItemToggle>);
    VURDEL_METHOD("public virtual void HandlePointerEntered(PointerEventRecord eventData)", ListItem_HandlePointerEntered);
    VURDEL_METHOD("public virtual void HandleCancelled(BasicEventRecord eventData)", ListItem_HandleCancelled);
}

VURDEL_CLASS(Dropdown_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Dropdown\", 35)] [RequiredComponents(typeof(RectTransform))] public class KestuEngine.UI.Dropdown : "
             "Selectable, IPointerClickReceiver, ISubmitReceiver, ICancelReceiver")
{
    // The code looks these constants up by name through ClassLiteral, so a rename must be made in
    // both places. The error names are also the strings stored in Dropdown_PrepareTemplate's
    // refusal variable.
    VURDEL_CONSTANT("private const string ValueMarker = \"Dropdown.SelectedIndex\"");
    VURDEL_CONSTANT("private const string ListName = \"Dropdown List\"");
    VURDEL_CONSTANT("private const string ShieldName = \"Dropdown Click Shield\"");
    VURDEL_CONSTANT("private const string ItemPrefix = \"Option \"");
    VURDEL_CONSTANT("private const string ItemSeparator = \": \"");
    VURDEL_CONSTANT("private const string NoTemplateError = \"The dropdown has no list template.\"");
    VURDEL_CONSTANT("private const string NoItemToggleError = \"The dropdown's list template needs an item with a Toggle below its root.\"");
    VURDEL_CONSTANT("private const string ItemParentError = \"The item of the dropdown's list template must sit under a RectTransform.\"");
    VURDEL_CONSTANT("private const string ItemLabelError = \"The dropdown's item label must be the item or below it.\"");
    VURDEL_CONSTANT("private const string ItemIconError = \"The dropdown's item icon must be the item or below it.\"");
    VURDEL_STATIC_FIELD("private static Dropdown/DropdownOption s_EmptyOption", s_EmptyOption);
    VURDEL_FIELD("[SerializeField] private RectTransform m_ListTemplate", m_ListTemplate);
    VURDEL_FIELD("[SerializeField] private Text m_CaptionLabel", m_CaptionLabel);
    VURDEL_FIELD("[SerializeField] private Image m_CaptionIcon", m_CaptionIcon);
    VURDEL_FIELD("[SerializeField] private Text m_ItemLabel", m_ItemLabel);
    VURDEL_FIELD("[SerializeField] private Image m_ItemIcon", m_ItemIcon);
    VURDEL_FIELD("[SerializeField] private int m_SelectedIndex", m_SelectedIndex);
    VURDEL_FIELD("[SerializeField] private Dropdown/DropdownOptionList m_OptionList", m_OptionList);
    VURDEL_FIELD("[SerializeField] private Dropdown/DropdownValueEvent m_SelectionChanged", m_SelectionChanged);
    // The fields from here on have no SerializeField. They hold the state of the open list and are
    // set up by the constructor, Awake and the opening of the list.
    VURDEL_FIELD("private GameObject m_ListRoot", m_ListRoot);
    VURDEL_FIELD("private GameObject m_ClickShield", m_ClickShield);
    VURDEL_FIELD("private List<Dropdown/DropdownListItem> m_ListItems", m_ListItems);
    VURDEL_FIELD("private TweenCoroutineRunner<FloatTween> m_FadeRunner", m_FadeRunner);
    VURDEL_FIELD("private bool m_TemplateReady", m_TemplateReady);
    VURDEL_METHOD("private static .cctor()", Dropdown_cctor);
    VURDEL_METHOD("protected .ctor()", Dropdown_ctor);
    VURDEL_METHOD("public RectTransform get_listTemplate()", EventSystems::FieldGet<&Dropdown_t::m_ListTemplate>);
    VURDEL_METHOD("public void set_listTemplate(RectTransform value)", Dropdown_set_listTemplate);
    VURDEL_METHOD("public Text get_captionLabel()", EventSystems::FieldGet<&Dropdown_t::m_CaptionLabel>);
    VURDEL_METHOD("public void set_captionLabel(Text value)", Dropdown_set_captionLabel);
    VURDEL_METHOD("public Image get_captionIcon()", EventSystems::FieldGet<&Dropdown_t::m_CaptionIcon>);
    VURDEL_METHOD("public void set_captionIcon(Image value)", Dropdown_set_captionIcon);
    VURDEL_METHOD("public Text get_itemLabel()", EventSystems::FieldGet<&Dropdown_t::m_ItemLabel>);
    VURDEL_METHOD("public void set_itemLabel(Text value)", Dropdown_set_itemLabel);
    VURDEL_METHOD("public Image get_itemIcon()", EventSystems::FieldGet<&Dropdown_t::m_ItemIcon>);
    VURDEL_METHOD("public void set_itemIcon(Image value)", Dropdown_set_itemIcon);
    VURDEL_METHOD("public List<Dropdown/DropdownOption> get_choices()", Dropdown_get_choices);
    VURDEL_METHOD("public void set_choices(List<Dropdown/DropdownOption> value)", Dropdown_set_choices);
    VURDEL_METHOD("public Dropdown/DropdownValueEvent get_onValueChanged()", Dropdown_get_onValueChanged);
    VURDEL_METHOD("public void set_onValueChanged(Dropdown/DropdownValueEvent value)", Dropdown_set_onValueChanged);
    VURDEL_METHOD("public int get_selectedIndex()", EventSystems::FieldGet<&Dropdown_t::m_SelectedIndex>);
    VURDEL_METHOD("public void set_selectedIndex(int value)", Dropdown_set_selectedIndex);
    // Three overloads under one name, told apart by the list's element type: options, strings or
    // sprites.
    VURDEL_METHOD("public void AppendChoices(List<Dropdown/DropdownOption> options)", AppendOptions);
    VURDEL_METHOD("public void AppendChoices(List<string> options)", Dropdown_AppendLabels);
    VURDEL_METHOD("public void AppendChoices(List<Sprite> options)", AppendIcons);
    VURDEL_METHOD("public void ClearChoices()", Dropdown_ClearChoices);
    VURDEL_METHOD("public void RefreshCaption()", Dropdown_RefreshCaption);
    VURDEL_METHOD("private bool PrepareTemplate()", PrepareTemplate_Body);
    VURDEL_METHOD("public void OpenList()", Dropdown_OpenList);
    VURDEL_METHOD("public void CloseList()", Dropdown_CloseList);
    VURDEL_METHOD("private void SetListAlpha(float alpha)", SetListAlpha);
    VURDEL_METHOD("private void FadeListAlpha(float duration, float start, float end)", FadeListAlpha);
    VURDEL_METHOD("private void OnItemToggled(Toggle toggle)", OnItemToggled);
    VURDEL_METHOD("private IEnumerator DestroyListAfterDelay(float delay)", DestroyListAfterDelay);
    // These six virtual methods are the points where a derived class can pool or replace the list,
    // its items and the shield. The code above reaches them through VirtualBody; a direct call
    // would bypass an override.
    VURDEL_METHOD("protected virtual GameObject CreateClickShield(Canvas rootCanvas)", CreateClickShield);
    VURDEL_METHOD("protected virtual void DestroyClickShield(GameObject blocker)", DestroyClickShield);
    VURDEL_METHOD("protected virtual GameObject CloneListTemplate(GameObject template)", CloneListTemplate);
    VURDEL_METHOD("protected virtual void DestroyListRoot(GameObject dropdownList)", DestroyListRoot);
    VURDEL_METHOD("protected virtual Dropdown/DropdownListItem CloneItemTemplate(Dropdown/DropdownListItem itemTemplate)", CloneItemTemplate);
    VURDEL_METHOD("protected virtual void ReleaseListItem(Dropdown/DropdownListItem item)", ReleaseListItem);
    VURDEL_METHOD("protected override void Awake()", Dropdown_Awake);
    VURDEL_METHOD("public virtual void HandlePointerClicked(PointerEventRecord eventData)", Dropdown_HandlePointerClicked);
    VURDEL_METHOD("public virtual void HandleSubmitted(BasicEventRecord eventData)", Dropdown_HandleSubmitted);
    VURDEL_METHOD("public virtual void HandleCancelled(BasicEventRecord eventData)", Dropdown_HandleCancelled);
}
}
