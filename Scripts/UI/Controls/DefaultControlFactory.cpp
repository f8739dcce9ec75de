/*
 * Builds ready-made UI controls as trees of game objects, dressed with the sprites the caller
 * passes in. A builder makes the root and its children as ControlParts, adds graphics and the
 * control component, connects the control to its rects and graphics, and returns the root. The
 * dropdown and the scroll view get their bars from the scrollbar builder and then rename, attach
 * and re-anchor them. Sizes and tints come from managed statics filled by the static constructor,
 * and object names and texts from the constants declared with the class at the end.
 */
#include "Scripts/UI/Controls/DefaultControlFactory.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/AxisControl.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/Mask.h"
#include "Scripts/UI/Core/RawImage.h"
#include "Scripts/UI/Core/Text.h"

namespace KestuEngine::UI
{
// The static class; its constants are set by its static constructor.
struct DefaultControlFactory_t : VurdelObject
{
    // These values live in the managed class's static storage, so that the static fields declared
    // at the end of the class and the builders share one copy.
    struct Statics
    {
        Vector2_t kTallElementSize;
        Vector2_t kShortElementSize;
        Vector2_t kPictureSize;
        Color_t kSelectableTint;
        Color_t kPanelTint;
        Color_t kLabelTint;
    };
};

namespace
{
constexpr int32_t kMiddleCentre = 4;
constexpr int32_t kMiddleLeft = 3;
constexpr int32_t kItalic = 2;
constexpr Color_t kItemBackdropTint{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
// Shared by the dropdown's list and both bars of the scroll view, so that their views keep the
// same gap to a bar.
constexpr float kBarGap = -3;

using Statics = DefaultControlFactory_t::Statics;
const Statics& Constants() { return StaticsOf<DefaultControlFactory_t>(); }
// Takes the name of a declared constant, not the text itself: Name("ButtonName") yields "Push
// Button". A new name used here needs a matching VURDEL_CONSTANT below.
VurdelString* Name(const char* constant) { return ClassLiteral(vurdel::ClassOf<DefaultControlFactory_t>(), constant); }

// The cast is unchecked, so T and klass must name the same class; a mismatch would compile and
// yield a pointer of the wrong type.
template <typename T>
T* Add(GameObject_t* gameObject, VurdelClass* klass)
{
    return static_cast<T*>(GameObject_AddComponent(gameObject, TypeObject(klass)));
}
// The unchecked cast holds for objects from MakeRoot and MakeChild, since both add a
// RectTransform. Do not use it on an object that may carry a plain Transform.
RectTransform_t* BuiltRectOf(GameObject_t* gameObject) { return static_cast<RectTransform_t*>(GameObject_get_transform(gameObject)); }
GameObject_t* BuiltObjectOf(Component_t* component) { return Component_get_gameObject(component); }

// Sets the layer on the object and then, by recursion, on all its descendants. A subtree built
// earlier, such as a finished scrollbar, is thus carried over as a whole.
void SpreadLayer(GameObject_t* gameObject, int32_t layer)
{
    GameObject_set_layer(gameObject, layer);
    Transform_t* transform = GameObject_get_transform(gameObject);
    for (int32_t i = 0; i < Transform_get_childCount(transform); ++i)
        SpreadLayer(BuiltObjectOf(Transform_GetChild(transform, i)), layer);
}

GameObject_t* MakeRoot(VurdelString* name, Vector2_t size)
{
    auto* root = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    // NewObject only allocates the managed object; the constructor has to be called separately
    // before a component can be added.
    GameObject_ctor(root, name);
    RectTransform_set_sizeDelta(Add<RectTransform_t>(root, vurdel::ClassOf<RectTransform_t>()), size);
    return root;
}
GameObject_t* MakeChild(VurdelString* name, GameObject_t* parent)
{
    auto* child = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    GameObject_ctor(child, name);
    // The RectTransform is added before the attach, so the transform that gets parented is already
    // the one that BuiltRectOf later casts.
    Add<RectTransform_t>(child, vurdel::ClassOf<RectTransform_t>());
    DefaultControlFactory_AttachUnder(child, parent);
    return child;
}

void StyleLabel(Text_t* text)
{
    Graphic_set_color(text, Constants().kLabelTint);
    Text_AssignBuiltinFont(text);
}
// The built controls keep the selectable's standard tints: the three greys
// the controls were once styled with name no states.
void StyleTransitions(Selectable_t*) {}

// Graphics draw through the canvas renderer of their object, which the
// graphic classes do not add themselves.
template <typename T>
T* AddGraphic(GameObject_t* gameObject, VurdelClass* klass)
{
    // Keeps an object that already has a canvas renderer from being given a second one. The test
    // also counts a renderer whose native half is gone as missing.
    if (IsGone(GameObject_GetComponent(gameObject, TypeObject(vurdel::ClassOf<CanvasRenderer_t>()))))
        Add<CanvasRenderer_t>(gameObject, vurdel::ClassOf<CanvasRenderer_t>());
    return Add<T>(gameObject, klass);
}

// Sliced is for frames and backgrounds that are stretched: nine-slice drawing keeps the sprite's
// borders at their own size. The knob, the ticks and the arrow pass false and keep the image's own
// draw mode.
Image_t* AddImage(GameObject_t* gameObject, Sprite_t* sprite, bool sliced)
{
    auto* image = AddGraphic<Image_t>(gameObject, vurdel::ClassOf<Image_t>());
    Image_set_sprite(image, sprite);
    if (sliced)
        Image_set_drawMode(image, kNineSliceDraw);
    return image;
}
Text_t* AddText(GameObject_t* gameObject, VurdelString* content)
{
    auto* text = AddGraphic<Text_t>(gameObject, vurdel::ClassOf<Text_t>());
    Text_set_text(text, content);
    StyleLabel(text);
    return text;
}

// sizeDelta is measured against the rectangle between the anchors, so with anchors at the parent's
// corners a size of 0 means exactly as large as the parent. The position is not touched; a caller
// that needs it at zero sets it as well.
void Stretch(RectTransform_t* rect)
{
    RectTransform_set_anchorMin(rect, {0, 0});
    RectTransform_set_anchorMax(rect, {1, 1});
    RectTransform_set_sizeDelta(rect, {0, 0});
}
void Anchor(RectTransform_t* rect, Vector2_t anchorMin, Vector2_t anchorMax)
{
    RectTransform_set_anchorMin(rect, anchorMin);
    RectTransform_set_anchorMax(rect, anchorMax);
}
// offsetMin is measured from the lower left anchor and offsetMax from the upper right one, so an
// inward margin is positive in the first and negative in the second. In a parent of 160 by 30,
// {10, 6} and {-10, -7} leave a rect of 140 by 17. The anchors go first because the offsets are
// relative to them.
void Inset(RectTransform_t* rect, Vector2_t offsetMin, Vector2_t offsetMax)
{
    Anchor(rect, {0, 0}, {1, 1});
    RectTransform_set_offsetMin(rect, offsetMin);
    RectTransform_set_offsetMax(rect, offsetMax);
}

Mask_t* AddViewMask(GameObject_t* viewport, Sprite_t* viewMask)
{
    auto* mask = Add<Mask_t>(viewport, vurdel::ClassOf<Mask_t>());
    // The mask takes its shape from the image added below, and that image itself is not to be
    // drawn: only the clipped children show.
    Mask_set_drawMaskGraphic(mask, false);
    AddImage(viewport, viewMask, true);
    return mask;
}

// One object of a control being built: made under its parent (or as the
// root), then placed by chained calls in the order written, so a control's
// layout reads one line per object.
class ControlPart
{
public:
    static ControlPart Root(const char* name, Vector2_t size) { return ControlPart(MakeRoot(Name(name), size)); }
    ControlPart Child(const char* name) const { return ControlPart(MakeChild(Name(name), m_Object)); }

    // Lets a part be passed wherever a game object is expected, and lets a builder return its root
    // part directly.
    operator GameObject_t*() const { return m_Object; }
    RectTransform_t* Rect() const { return BuiltRectOf(m_Object); }

    // The placing calls are const because they change the game object, not the handle, so parts
    // can be held as const values and still be laid out. Returning the same part is what allows
    // the chaining.
    const ControlPart& Anchors(Vector2_t anchorMin, Vector2_t anchorMax) const
    {
        Anchor(Rect(), anchorMin, anchorMax);
        return *this;
    }
    const ControlPart& Pivot(Vector2_t pivot) const
    {
        RectTransform_set_pivot(Rect(), pivot);
        return *this;
    }
    const ControlPart& At(Vector2_t position) const
    {
        RectTransform_set_anchoredPosition(Rect(), position);
        return *this;
    }
    // The size is a true width or height only on an axis where both anchors coincide. Between
    // spread anchors it is added to the span, so {-20, 0} there means 20 narrower than the span
    // and equally tall.
    const ControlPart& Size(Vector2_t size) const
    {
        RectTransform_set_sizeDelta(Rect(), size);
        return *this;
    }
    const ControlPart& Insets(Vector2_t offsetMin, Vector2_t offsetMax) const
    {
        Inset(Rect(), offsetMin, offsetMax);
        return *this;
    }
    const ControlPart& Stretched() const
    {
        Stretch(Rect());
        return *this;
    }

private:
    explicit ControlPart(GameObject_t* object) : m_Object(object) {}
    vurdel::Ref<GameObject_t> m_Object;
};

// A scrollbar built as its own control, renamed and put under the parent.
Scrollbar_t* AttachScrollbar(ControlSprites_t sprites, const char* name, GameObject_t* parent, bool growsUp)
{
    GameObject_t* bar = DefaultControlFactory_BuildScrollbar(sprites);
    // BuildScrollbar gives each bar the same name, so it is replaced to tell the bars of one
    // control apart.
    Object_set_name(bar, Name(name));
    DefaultControlFactory_AttachUnder(bar, parent);
    auto* scrollbar = static_cast<Scrollbar_t*>(GameObject_GetComponent(bar, TypeObject(ScrollbarClass())));
    // The bar is built lying down, 160 by 20. AttachRightEdgeScrollbar afterwards takes
    // sizeDelta.x as the width of the upright bar, so it counts on the layout being flipped here
    // along with the direction.
    if (growsUp)
        Scrollbar_ChangeDirection(scrollbar, kGrowsUp, true);
    return scrollbar;
}
}

void DefaultControlFactory_AttachUnder(GameObject_t* child, GameObject_t* parent)
{
    // Without a parent the child stays a root and keeps its own layer.
    if (parent == nullptr)
        return;
    // The false asks for the world position not to be kept, so the child's local placement is
    // taken relative to the new parent.
    Transform_SetParentStays(GameObject_get_transform(child), GameObject_get_transform(parent), false);
    SpreadLayer(child, GameObject_get_layer(parent));
}

GameObject_t* DefaultControlFactory_BuildPanel(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildPanel);
    const ControlPart root = ControlPart::Root("PanelName", Constants().kTallElementSize);
    // Stretching replaces the size given to Root with 0, so the panel covers whatever parent it is
    // put under instead of being 160 by 30. Stretched leaves the position alone, hence the
    // separate At.
    root.Stretched().At({0, 0});
    Graphic_set_color(AddImage(root, sprites.backdrop, true), Constants().kPanelTint);
    return root;
}

GameObject_t* DefaultControlFactory_BuildButton(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildButton);
    const ControlPart root = ControlPart::Root("ButtonName", Constants().kTallElementSize);
    const ControlPart label = root.Child("ButtonLabelName");
    Graphic_set_color(AddImage(root, sprites.standard, true), Constants().kSelectableTint);
    StyleTransitions(Add<Button_t>(root, ButtonClass()));
    // The caption reuses the object's own name as its text, so both read "Push Button".
    Text_t* text = AddText(label, Name("ButtonName"));
    Text_set_anchor(text, kMiddleCentre);
    label.Stretched();
    return root;
}

GameObject_t* DefaultControlFactory_BuildLabel(ControlSprites_t)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildLabel);
    const ControlPart root = ControlPart::Root("TextName", Constants().kTallElementSize);
    AddText(root, Name("DefaultText"));
    return root;
}

GameObject_t* DefaultControlFactory_BuildImage(ControlSprites_t)
{
    const ControlPart root = ControlPart::Root("ImageName", Constants().kPictureSize);
    // No sprite is assigned and the passed ones are ignored: the picture starts empty, at 100 by
    // 100, for its user to fill.
    AddGraphic<Image_t>(root, vurdel::ClassOf<Image_t>());
    return root;
}

GameObject_t* DefaultControlFactory_BuildRawImage(ControlSprites_t)
{
    const ControlPart root = ControlPart::Root("RawImageName", Constants().kPictureSize);
    AddGraphic<RawImage_t>(root, vurdel::ClassOf<RawImage_t>());
    return root;
}

GameObject_t* DefaultControlFactory_BuildSlider(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildSlider);
    const ControlPart root = ControlPart::Root("SliderName", Constants().kShortElementSize);
    const ControlPart background = root.Child("TrackName");
    const ControlPart fillArea = root.Child("FillAreaName");
    const ControlPart fill = fillArea.Child("FillName");
    const ControlPart knobArea = root.Child("KnobAreaName");
    const ControlPart knob = knobArea.Child("KnobName");

    AddImage(background, sprites.backdrop, true);
    // Spans the middle half of the slider's height, which is 10 of its 20 units.
    background.Anchors({0, 0.25f}, {1, 0.75f}).Size({0, 0});
    // With centred pivots in a slider 160 wide, this zone runs from 5 to 145 and the knob's zone
    // from 10 to 150. The fill is 10 wider than its span, so over the full span it covers 0 to 150
    // and over an empty one 0 to 10. Its end thus meets the knob's centre at both extremes;
    // changing one of these numbers means changing the others.
    fillArea.Anchors({0, 0.25f}, {1, 0.75f}).At({-5, 0}).Size({-20, 0});
    AddImage(fill, sprites.standard, true);
    fill.Size({10, 0});
    // The knob's zone is the knob's width narrower than the slider, so a
    // knob centred on either end of it stays inside.
    knobArea.Size({-20, 0}).Anchors({0, 0}, {1, 1});
    Image_t* knobImage = AddImage(knob, sprites.grip, false);
    knob.Size({20, 0});

    auto* slider = Add<Slider_t>(root, SliderClass());
    Slider_set_fillBarRect(slider, fill.Rect());
    Slider_set_knobRect(slider, knob.Rect());
    // The knob's image shows the selectable's state, so the track and the fill do not change with
    // hover or press.
    Selectable_set_stateGraphic(slider, knobImage);
    Slider_set_increaseDirection(slider, kGrowsRight);
    StyleTransitions(slider);
    return root;
}

GameObject_t* DefaultControlFactory_BuildScrollbar(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildScrollbar);
    const ControlPart root = ControlPart::Root("ScrollbarName", Constants().kShortElementSize);
    const ControlPart area = root.Child("ThumbAreaName");
    const ControlPart thumb = area.Child("ThumbName");
    Graphic_set_color(AddImage(root, sprites.backdrop, true), Constants().kSelectableTint);
    Image_t* thumbImage = AddImage(thumb, sprites.standard, true);
    Graphic_set_color(thumbImage, Constants().kSelectableTint);
    // In a bar of 160 by 20 this zone is 140 by 0. The thumb is 20 larger than its anchor span
    // both ways, so over the full span it is 160 by 20 and fills the bar, and over an empty span
    // it is still 20 long and can be grabbed.
    area.Size({-20, -20}).Anchors({0, 0}, {1, 1});
    thumb.Size({20, 20});
    auto* scrollbar = Add<Scrollbar_t>(root, ScrollbarClass());
    Scrollbar_set_thumbRect(scrollbar, thumb.Rect());
    Selectable_set_stateGraphic(scrollbar, thumbImage);
    StyleTransitions(scrollbar);
    return root;
}

GameObject_t* DefaultControlFactory_BuildToggle(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildToggle);
    const ControlPart root = ControlPart::Root("ToggleName", Constants().kShortElementSize);
    const ControlPart background = root.Child("BoxName");
    const ControlPart checkMark = background.Child("CheckMarkName");
    const ControlPart label = root.Child("ToggleLabelName");
    auto* toggle = Add<Toggle_t>(root, ToggleClass());
    // The check box starts switched on. Its tick is connected only further down, so this call
    // cannot reach it yet.
    Toggle_set_switchedOn(toggle, true);

    Image_t* box = AddImage(background, sprites.standard, true);
    Graphic_set_color(box, Constants().kSelectableTint);
    // Anchored to the upper left corner with its centre 10 units in and 10 down, the 20 unit box
    // touches the left edge and fills the control's height of 20.
    background.Anchors({0, 1}, {0, 1}).At({10, -10}).Size({20, 20});
    Image_t* tick = AddImage(checkMark, sprites.tick, false);
    checkMark.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).At({0, 0}).Size({20, 20});
    AddText(label, Name("ToggleName"));
    // The left margin of 23 clears the 20 unit box by 3 units. In the default size the caption is
    // left with 132 by 17.
    label.Insets({23, 1}, {-5, -2});

    toggle->m_CheckMark = tick;
    // The box, not the tick, shows the selectable's state; the tick is tied to the on and off
    // value through m_CheckMark.
    Selectable_set_stateGraphic(toggle, box);
    StyleTransitions(toggle);
    return root;
}

GameObject_t* DefaultControlFactory_BuildInputField(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildInputField);
    const ControlPart root = ControlPart::Root("InputFieldName", Constants().kTallElementSize);
    // The hint is made before the entry text. Siblings draw in order, so typed text is drawn over
    // the hint.
    const ControlPart hintObject = root.Child("HintName");
    const ControlPart textObject = root.Child("EntryTextName");
    Graphic_set_color(AddImage(root, sprites.entryBox, true), Constants().kSelectableTint);
    auto* field = Add<InputField_t>(root, InputFieldClass());
    StyleTransitions(field);

    // Typed text is shown as typed: markup in it is not read as styling.
    Text_t* text = AddText(textObject, vurdel::NewString(""));
    Text_set_richText(text, false);
    textObject.Insets({10, 6}, {-10, -7});
    Text_t* hint = AddText(hintObject, Name("HintText"));
    Text_set_fontStyle(hint, kItalic);
    // The hint takes the colour that AddText has just given the typed text and halves its alpha,
    // from 1 to 0.5. It must therefore be read after the text is styled, and it follows the label
    // tint if that changes.
    Color_t hintColor = Graphic_get_color(text);
    hintColor.a *= 0.5f;
    Graphic_set_color(hint, hintColor);
    // The same insets as the typed text, so both occupy the same area of the box.
    hintObject.Insets({10, 6}, {-10, -7});

    InputField_set_displayText(field, text);
    InputField_set_emptyHint(field, hint);
    return root;
}

namespace
{
// The objects of a dropdown, its list template (shown as the open list)
// and the one item the list copies per option.
struct DropdownParts
{
    ControlPart root;
    ControlPart label;
    ControlPart arrow;
    ControlPart listTemplate;
    ControlPart viewport;
    ControlPart content;
    ControlPart item;
    ControlPart itemBackdrop;
    ControlPart itemTick;
    ControlPart itemLabel;
};

DropdownParts MakeDropdownParts()
{
    const ControlPart root = ControlPart::Root("DropdownName", Constants().kTallElementSize);
    const ControlPart label = root.Child("CaptionName");
    const ControlPart arrow = root.Child("ArrowName");
    const ControlPart listTemplate = root.Child("TemplateName");
    const ControlPart viewport = listTemplate.Child("ViewportName");
    const ControlPart content = viewport.Child("ContentName");
    const ControlPart item = content.Child("ItemName");
    // A braced list is evaluated from left to right, so backdrop, tick and caption become siblings
    // in this order. As siblings draw in order, the backdrop stays behind the other two.
    return {root, label, arrow, listTemplate, viewport, content, item, item.Child("ItemBackdropName"), item.Child("ItemTickName"), item.Child("ItemCaptionName")};
}

// The item: a toggle whose backdrop shows its state and whose tick marks
// the chosen option. Returns its label.
Text_t* DressDropdownItem(const DropdownParts& parts, ControlSprites_t sprites)
{
    Text_t* itemText = AddText(parts.itemLabel, vurdel::NewString(""));
    Text_set_anchor(itemText, kMiddleLeft);
    // This image has no sprite and so goes through AddGraphic directly; only its tint is set, to a
    // light grey of about 0.96.
    Image_t* backdrop = AddGraphic<Image_t>(parts.itemBackdrop, vurdel::ClassOf<Image_t>());
    Graphic_set_color(backdrop, kItemBackdropTint);
    Image_t* tick = AddImage(parts.itemTick, sprites.tick, false);
    auto* itemToggle = Add<Toggle_t>(parts.item, ToggleClass());
    Selectable_set_stateGraphic(itemToggle, backdrop);
    // Here the tick is connected before the toggle is switched on, and the item is left in its
    // chosen state for the copies to start from.
    itemToggle->m_CheckMark = tick;
    Toggle_set_switchedOn(itemToggle, true);
    return itemText;
}

// The list: a vertical scroll view over the items, its bar hidden (and the
// view widened) while every item fits.
void DressDropdownList(const DropdownParts& parts, ControlSprites_t sprites, Scrollbar_t* scrollbar)
{
    AddImage(parts.listTemplate, sprites.standard, true);
    auto* scroll = Add<ScrollRect_t>(parts.listTemplate, ScrollRectClass());
    scroll->m_ContentRect = parts.content.Rect();
    // The view is what the content is scrolled within and the content is what moves. The two must
    // stay separate objects, the content under the view, for the mask on the view to clip it.
    ScrollRect_set_viewportRect(scroll, parts.viewport.Rect());
    scroll->m_ScrollsHorizontally = false;
    scroll->m_BoundsMode = kClampToView;
    ScrollRect_set_verticalBar(scroll, scrollbar);
    ScrollRect_set_verticalBarMode(scroll, kHideAndResizeView);
    scroll->m_VerticalBarGap = kBarGap;
    AddViewMask(parts.viewport, sprites.viewMask);
}

// The list opens below the caption, 150 units tall; one item row is 20
// units inside a content 28 units tall.
void LayOutDropdown(const DropdownParts& parts)
{
    // The right margin of 25 is the room for the arrow: 20 units wide and centred 15 from the
    // right edge, it covers the stretch from 25 to 5 units before that edge.
    parts.label.Insets({10, 6}, {-25, -7});
    parts.arrow.Anchors({1, 0.5f}, {1, 0.5f}).Size({20, 20}).At({-15, 0});
    // Anchored to the caption's lower edge with the pivot at its own top, the list hangs downwards
    // and is as wide as the control. The 2 in the position lifts it so that it overlaps the
    // caption by 2 units.
    parts.listTemplate.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 1}).At({0, 2}).Size({0, 150});
    // With the pivot on the left, the 18 units taken from the width all come off the right side,
    // where the bar stands.
    parts.viewport.Anchors({0, 0}, {1, 1}).Size({-18, 0}).Pivot({0, 1});
    // The content hangs from the top of the view, so added height extends it downwards. A row of
    // 20 centred in 28 leaves 4 units above and below.
    parts.content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).At({0, 0}).Size({0, 28});
    parts.item.Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 20});
    parts.itemBackdrop.Stretched();
    // Centred 10 units from the left edge, the tick covers 0 to 20, which is where the item's
    // caption begins.
    parts.itemTick.Anchors({0, 0.5f}, {0, 0.5f}).Size({20, 20}).At({10, 0});
    parts.itemLabel.Insets({20, 1}, {-10, -2});
}

// A vertical bar along the right edge of the parent, as tall as it.
Scrollbar_t* AttachRightEdgeScrollbar(ControlSprites_t sprites, const char* name, GameObject_t* parent)
{
    Scrollbar_t* bar = AttachScrollbar(sprites, name, parent, true);
    RectTransform_t* rect = BuiltRectOf(BuiltObjectOf(bar));
    Anchor(rect, {1, 0}, {1, 1});
    // With the pivot on the right edge, the bar's width extends inwards from the parent's border.
    RectTransform_set_pivot(rect, {1, 1});
    // Keeps the bar's width and sets the height to 0, which between anchors at the bottom and the
    // top means the parent's full height.
    RectTransform_set_sizeDelta(rect, {RectTransform_get_sizeDelta(rect).x, 0});
    return bar;
}
} // namespace

GameObject_t* DefaultControlFactory_BuildDropdown(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildDropdown);
    const DropdownParts parts = MakeDropdownParts();
    // The bar is attached after the view was made under the same template, so as the later sibling
    // it draws on top of the view.
    Scrollbar_t* scrollbar = AttachRightEdgeScrollbar(sprites, "ScrollbarName", parts.listTemplate);
    Text_t* itemText = DressDropdownItem(parts, sprites);
    DressDropdownList(parts, sprites, scrollbar);

    Text_t* caption = AddText(parts.label, vurdel::NewString(""));
    Text_set_anchor(caption, kMiddleLeft);
    AddImage(parts.arrow, sprites.arrow, false);

    Image_t* rootImage = AddImage(parts.root, sprites.standard, true);
    Graphic_set_color(rootImage, Constants().kSelectableTint);
    auto* dropdown = Add<Dropdown_t>(parts.root, DropdownClass());
    // The closed control's own image shows the state; the items carry their own toggles and
    // backdrops for theirs.
    Selectable_set_stateGraphic(dropdown, rootImage);
    StyleTransitions(dropdown);
    Dropdown_set_listTemplate(dropdown, parts.listTemplate.Rect());
    Dropdown_set_captionLabel(dropdown, caption);
    Dropdown_set_itemLabel(dropdown, itemText);

    VurdelList* labels = vurdel::NewList(vurdel::Corlib().string);
    for (const char* option : {"FirstOption", "SecondOption", "ThirdOption"})
    {
        VurdelString* text = Name(option);
        // The list takes the address of the element, not the element itself, hence the local
        // variable.
        vurdel::ListAdd(labels, &text);
    }
    Text_set_text(itemText, Name("FirstOption"));
    Dropdown_AppendLabels(dropdown, labels);
    // The caption was created empty, so it is refreshed once the options are in the list it reads
    // from.
    Dropdown_RefreshCaption(dropdown);

    LayOutDropdown(parts);
    // The template is only copied from; the copy is what shows.
    GameObject_SetActive(parts.listTemplate, false);
    return parts.root;
}

GameObject_t* DefaultControlFactory_BuildScrollView(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildScrollView);
    const ControlPart root = ControlPart::Root("ScrollViewName", {200, 200});
    const ControlPart viewport = root.Child("ViewportName");
    const ControlPart content = viewport.Child("ContentName");

    // The view was made first, so both bars follow it as siblings and draw over it. This bar is
    // not turned and keeps the lying layout it was built with.
    Scrollbar_t* horizontal = AttachScrollbar(sprites, "HorizontalBarName", root, false);
    RectTransform_t* horizontalRect = BuiltRectOf(BuiltObjectOf(horizontal));
    Anchor(horizontalRect, {0, 0}, {1, 0});
    RectTransform_set_pivot(horizontalRect, {0, 0});
    // The reverse of the upright bar: the height of 20 is kept, and a width of 0 between anchors
    // at the left and right means the parent's full width.
    RectTransform_set_sizeDelta(horizontalRect, {0, RectTransform_get_sizeDelta(horizontalRect).y});
    Scrollbar_t* vertical = AttachRightEdgeScrollbar(sprites, "VerticalBarName", root);

    viewport.Stretched().Pivot({0, 1});
    // The content is as wide as the view and 300 tall, against a root of 200. From the start there
    // is something to scroll vertically and nothing horizontally, so the horizontal bar has no use
    // until the content is made wider.
    content.Anchors({0, 1}, {1, 1}).Size({0, 300}).Pivot({0, 1});

    auto* scroll = Add<ScrollRect_t>(root, ScrollRectClass());
    scroll->m_ContentRect = content.Rect();
    ScrollRect_set_viewportRect(scroll, viewport.Rect());
    ScrollRect_set_horizontalBar(scroll, horizontal);
    ScrollRect_set_verticalBar(scroll, vertical);
    ScrollRect_set_horizontalBarMode(scroll, kHideAndResizeView);
    ScrollRect_set_verticalBarMode(scroll, kHideAndResizeView);
    scroll->m_HorizontalBarGap = kBarGap;
    scroll->m_VerticalBarGap = kBarGap;
    // The backdrop goes on the root itself, behind the view and the bars, which are its children.
    Graphic_set_color(AddImage(root, sprites.backdrop, true), Constants().kPanelTint);
    AddViewMask(viewport, sprites.viewMask);
    return root;
}

namespace
{
// Bound below as the managed static constructor. The builders read their sizes and tints from
// these fields, so it has to have run before the first control is built.
void Factory_cctor()
{
    auto& statics = StaticStorageOf<DefaultControlFactory_t>();
    statics.kTallElementSize = {160, 30};
    statics.kShortElementSize = {160, 20};
    statics.kPictureSize = {100, 100};
    statics.kSelectableTint = {1, 1, 1, 1};
    // White at an alpha of 0.392, so a panel or scroll view lets what lies behind it show through.
    statics.kPanelTint = {1, 1, 1, 0.392f};
    statics.kLabelTint = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1};
}
void AttachUnder_Body(GameObject_t* child, GameObject_t* parent) { DefaultControlFactory_AttachUnder(child, parent); }
}

// Declared as the type Resources nested in the factory. The builders' signatures below name it as
// DefaultControlFactory/Resources, so the two spellings must agree.
VURDEL_CLASS(ControlSprites_t, "KestuEngine.UI.dll", "public struct KestuEngine.UI.DefaultControlFactory/Resources")
{
    VURDEL_FIELD("public Sprite standard", standard);
    VURDEL_FIELD("public Sprite backdrop", backdrop);
    VURDEL_FIELD("public Sprite entryBox", entryBox);
    VURDEL_FIELD("public Sprite grip", grip);
    VURDEL_FIELD("public Sprite tick", tick);
    VURDEL_FIELD("public Sprite arrow", arrow);
    VURDEL_FIELD("public Sprite viewMask", viewMask);
}

// The constant names are the keys that Name and the ControlParts look up, while the quoted values
// are what ends up on the objects. A value can be edited here alone; renaming a constant also
// means changing the string in the builder that uses it.
VURDEL_CLASS(DefaultControlFactory_t, "KestuEngine.UI.dll", "public static class KestuEngine.UI.DefaultControlFactory")
{
    VURDEL_CONSTANT("private const string PanelName = \"Panel\"");
    VURDEL_CONSTANT("private const string ButtonName = \"Push Button\"");
    VURDEL_CONSTANT("private const string ButtonLabelName = \"Button Caption\"");
    VURDEL_CONSTANT("private const string TextName = \"Text Block\"");
    VURDEL_CONSTANT("private const string DefaultText = \"Some text\"");
    VURDEL_CONSTANT("private const string ImageName = \"Picture\"");
    VURDEL_CONSTANT("private const string RawImageName = \"Raw Picture\"");
    VURDEL_CONSTANT("private const string SliderName = \"Slider\"");
    VURDEL_CONSTANT("private const string TrackName = \"Track\"");
    VURDEL_CONSTANT("private const string FillAreaName = \"Fill Zone\"");
    VURDEL_CONSTANT("private const string FillName = \"Fill Bar\"");
    VURDEL_CONSTANT("private const string KnobAreaName = \"Knob Zone\"");
    VURDEL_CONSTANT("private const string KnobName = \"Knob\"");
    VURDEL_CONSTANT("private const string ScrollbarName = \"Scroll Bar\"");
    VURDEL_CONSTANT("private const string ThumbAreaName = \"Thumb Zone\"");
    VURDEL_CONSTANT("private const string ThumbName = \"Thumb\"");
    VURDEL_CONSTANT("private const string ToggleName = \"Check Box\"");
    VURDEL_CONSTANT("private const string BoxName = \"Box\"");
    VURDEL_CONSTANT("private const string CheckMarkName = \"Tick\"");
    VURDEL_CONSTANT("private const string ToggleLabelName = \"Check Box Caption\"");
    VURDEL_CONSTANT("private const string InputFieldName = \"Text Entry\"");
    VURDEL_CONSTANT("private const string HintName = \"Hint\"");
    VURDEL_CONSTANT("private const string HintText = \"Type here\"");
    VURDEL_CONSTANT("private const string EntryTextName = \"Entry Text\"");
    VURDEL_CONSTANT("private const string DropdownName = \"Choice List\"");
    VURDEL_CONSTANT("private const string CaptionName = \"Choice Caption\"");
    VURDEL_CONSTANT("private const string ArrowName = \"Drop Arrow\"");
    VURDEL_CONSTANT("private const string TemplateName = \"List Template\"");
    VURDEL_CONSTANT("private const string ViewportName = \"View Window\"");
    VURDEL_CONSTANT("private const string ContentName = \"View Content\"");
    VURDEL_CONSTANT("private const string ItemName = \"List Entry\"");
    VURDEL_CONSTANT("private const string ItemBackdropName = \"Entry Backdrop\"");
    VURDEL_CONSTANT("private const string ItemTickName = \"Entry Tick\"");
    VURDEL_CONSTANT("private const string ItemCaptionName = \"Entry Caption\"");
    VURDEL_CONSTANT("private const string FirstOption = \"First choice\"");
    VURDEL_CONSTANT("private const string SecondOption = \"Second choice\"");
    VURDEL_CONSTANT("private const string ThirdOption = \"Third choice\"");
    VURDEL_CONSTANT("private const string ScrollViewName = \"Scroll Area\"");
    VURDEL_CONSTANT("private const string HorizontalBarName = \"Horizontal Scroll Bar\"");
    VURDEL_CONSTANT("private const string VerticalBarName = \"Vertical Scroll Bar\"");
    VURDEL_STATIC_FIELD("private static Vector2 kTallElementSize", kTallElementSize);
    VURDEL_STATIC_FIELD("private static Vector2 kShortElementSize", kShortElementSize);
    VURDEL_STATIC_FIELD("private static Vector2 kPictureSize", kPictureSize);
    VURDEL_STATIC_FIELD("private static Color kSelectableTint", kSelectableTint);
    VURDEL_STATIC_FIELD("private static Color kPanelTint", kPanelTint);
    VURDEL_STATIC_FIELD("private static Color kLabelTint", kLabelTint);
    VURDEL_METHOD("private static .cctor()", Factory_cctor);
    VURDEL_METHOD("public static GameObject BuildPanel(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildPanel);
    VURDEL_METHOD("public static GameObject BuildButton(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildButton);
    // The label, image and raw image builders ignore the sprites but still take them, so that all
    // the builders share one signature.
    VURDEL_METHOD("public static GameObject BuildLabel(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildLabel);
    VURDEL_METHOD("public static GameObject BuildImage(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildImage);
    VURDEL_METHOD("public static GameObject BuildRawImage(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildRawImage);
    VURDEL_METHOD("public static GameObject BuildSlider(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildSlider);
    VURDEL_METHOD("public static GameObject BuildScrollbar(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildScrollbar);
    VURDEL_METHOD("public static GameObject BuildToggle(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildToggle);
    VURDEL_METHOD("public static GameObject BuildInputField(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildInputField);
    VURDEL_METHOD("public static GameObject BuildDropdown(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildDropdown);
    VURDEL_METHOD("public static GameObject BuildScrollView(DefaultControlFactory/Resources resources)", DefaultControlFactory_BuildScrollView);
    VURDEL_METHOD("private static void AttachUnder(GameObject child, GameObject parent)", AttachUnder_Body);
}
}
