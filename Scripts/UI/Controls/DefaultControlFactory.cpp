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
constexpr float kBarGap = -3;

using Statics = DefaultControlFactory_t::Statics;
const Statics& Constants() { return StaticsOf<DefaultControlFactory_t>(); }
VurdelString* Name(const char* constant) { return ClassLiteral(vurdel::ClassOf<DefaultControlFactory_t>(), constant); }

template <typename T>
T* Add(GameObject_t* gameObject, VurdelClass* klass)
{
    return static_cast<T*>(GameObject_AddComponent(gameObject, TypeObject(klass)));
}
RectTransform_t* BuiltRectOf(GameObject_t* gameObject) { return static_cast<RectTransform_t*>(GameObject_get_transform(gameObject)); }
GameObject_t* BuiltObjectOf(Component_t* component) { return Component_get_gameObject(component); }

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
    GameObject_ctor(root, name);
    RectTransform_set_sizeDelta(Add<RectTransform_t>(root, vurdel::ClassOf<RectTransform_t>()), size);
    return root;
}
GameObject_t* MakeChild(VurdelString* name, GameObject_t* parent)
{
    auto* child = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    GameObject_ctor(child, name);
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
    if (IsGone(GameObject_GetComponent(gameObject, TypeObject(vurdel::ClassOf<CanvasRenderer_t>()))))
        Add<CanvasRenderer_t>(gameObject, vurdel::ClassOf<CanvasRenderer_t>());
    return Add<T>(gameObject, klass);
}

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
void Inset(RectTransform_t* rect, Vector2_t offsetMin, Vector2_t offsetMax)
{
    Anchor(rect, {0, 0}, {1, 1});
    RectTransform_set_offsetMin(rect, offsetMin);
    RectTransform_set_offsetMax(rect, offsetMax);
}

Mask_t* AddViewMask(GameObject_t* viewport, Sprite_t* viewMask)
{
    auto* mask = Add<Mask_t>(viewport, vurdel::ClassOf<Mask_t>());
    Mask_set_drawMaskGraphic(mask, false);
    AddImage(viewport, viewMask, true);
    return mask;
}

// A scrollbar built as its own control, renamed and put under the parent.
Scrollbar_t* AttachScrollbar(ControlSprites_t sprites, const char* name, GameObject_t* parent, bool growsUp)
{
    GameObject_t* bar = DefaultControlFactory_BuildScrollbar(sprites);
    Object_set_name(bar, Name(name));
    DefaultControlFactory_AttachUnder(bar, parent);
    auto* scrollbar = static_cast<Scrollbar_t*>(GameObject_GetComponent(bar, TypeObject(ScrollbarClass())));
    if (growsUp)
        Scrollbar_ChangeDirection(scrollbar, kGrowsUp, true);
    return scrollbar;
}
}

void DefaultControlFactory_AttachUnder(GameObject_t* child, GameObject_t* parent)
{
    if (parent == nullptr)
        return;
    Transform_SetParentStays(GameObject_get_transform(child), GameObject_get_transform(parent), false);
    SpreadLayer(child, GameObject_get_layer(parent));
}

GameObject_t* DefaultControlFactory_BuildPanel(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildPanel);
    GameObject_t* root = MakeRoot(Name("PanelName"), Constants().kTallElementSize);
    RectTransform_t* rect = BuiltRectOf(root);
    Stretch(rect);
    RectTransform_set_anchoredPosition(rect, {0, 0});
    Graphic_set_color(AddImage(root, sprites.backdrop, true), Constants().kPanelTint);
    return root;
}

GameObject_t* DefaultControlFactory_BuildButton(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildButton);
    GameObject_t* root = MakeRoot(Name("ButtonName"), Constants().kTallElementSize);
    GameObject_t* label = MakeChild(Name("ButtonLabelName"), root);
    Graphic_set_color(AddImage(root, sprites.standard, true), Constants().kSelectableTint);
    StyleTransitions(Add<Button_t>(root, ButtonClass()));
    Text_t* text = AddText(label, Name("ButtonName"));
    Text_set_anchor(text, kMiddleCentre);
    Stretch(BuiltRectOf(label));
    return root;
}

GameObject_t* DefaultControlFactory_BuildLabel(ControlSprites_t)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildLabel);
    GameObject_t* root = MakeRoot(Name("TextName"), Constants().kTallElementSize);
    AddText(root, Name("DefaultText"));
    return root;
}

GameObject_t* DefaultControlFactory_BuildImage(ControlSprites_t)
{
    GameObject_t* root = MakeRoot(Name("ImageName"), Constants().kPictureSize);
    AddGraphic<Image_t>(root, vurdel::ClassOf<Image_t>());
    return root;
}

GameObject_t* DefaultControlFactory_BuildRawImage(ControlSprites_t)
{
    GameObject_t* root = MakeRoot(Name("RawImageName"), Constants().kPictureSize);
    AddGraphic<RawImage_t>(root, vurdel::ClassOf<RawImage_t>());
    return root;
}

GameObject_t* DefaultControlFactory_BuildSlider(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildSlider);
    GameObject_t* root = MakeRoot(Name("SliderName"), Constants().kShortElementSize);
    GameObject_t* background = MakeChild(Name("TrackName"), root);
    GameObject_t* fillArea = MakeChild(Name("FillAreaName"), root);
    GameObject_t* fill = MakeChild(Name("FillName"), fillArea);
    GameObject_t* knobArea = MakeChild(Name("KnobAreaName"), root);
    GameObject_t* knob = MakeChild(Name("KnobName"), knobArea);

    AddImage(background, sprites.backdrop, true);
    Anchor(BuiltRectOf(background), {0, 0.25f}, {1, 0.75f});
    RectTransform_set_sizeDelta(BuiltRectOf(background), {0, 0});
    Anchor(BuiltRectOf(fillArea), {0, 0.25f}, {1, 0.75f});
    RectTransform_set_anchoredPosition(BuiltRectOf(fillArea), {-5, 0});
    RectTransform_set_sizeDelta(BuiltRectOf(fillArea), {-20, 0});
    AddImage(fill, sprites.standard, true);
    RectTransform_set_sizeDelta(BuiltRectOf(fill), {10, 0});
    RectTransform_set_sizeDelta(BuiltRectOf(knobArea), {-20, 0});
    Anchor(BuiltRectOf(knobArea), {0, 0}, {1, 1});
    Image_t* knobImage = AddImage(knob, sprites.grip, false);
    RectTransform_set_sizeDelta(BuiltRectOf(knob), {20, 0});

    auto* slider = Add<Slider_t>(root, SliderClass());
    Slider_set_fillBarRect(slider, BuiltRectOf(fill));
    Slider_set_knobRect(slider, BuiltRectOf(knob));
    Selectable_set_stateGraphic(slider, knobImage);
    Slider_set_increaseDirection(slider, kGrowsRight);
    StyleTransitions(slider);
    return root;
}

GameObject_t* DefaultControlFactory_BuildScrollbar(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildScrollbar);
    GameObject_t* root = MakeRoot(Name("ScrollbarName"), Constants().kShortElementSize);
    GameObject_t* area = MakeChild(Name("ThumbAreaName"), root);
    GameObject_t* thumb = MakeChild(Name("ThumbName"), area);
    Graphic_set_color(AddImage(root, sprites.backdrop, true), Constants().kSelectableTint);
    Image_t* thumbImage = AddImage(thumb, sprites.standard, true);
    Graphic_set_color(thumbImage, Constants().kSelectableTint);
    RectTransform_set_sizeDelta(BuiltRectOf(area), {-20, -20});
    Anchor(BuiltRectOf(area), {0, 0}, {1, 1});
    RectTransform_set_sizeDelta(BuiltRectOf(thumb), {20, 20});
    auto* scrollbar = Add<Scrollbar_t>(root, ScrollbarClass());
    Scrollbar_set_thumbRect(scrollbar, BuiltRectOf(thumb));
    Selectable_set_stateGraphic(scrollbar, thumbImage);
    StyleTransitions(scrollbar);
    return root;
}

GameObject_t* DefaultControlFactory_BuildToggle(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildToggle);
    GameObject_t* root = MakeRoot(Name("ToggleName"), Constants().kShortElementSize);
    GameObject_t* background = MakeChild(Name("BoxName"), root);
    GameObject_t* checkMark = MakeChild(Name("CheckMarkName"), background);
    GameObject_t* label = MakeChild(Name("ToggleLabelName"), root);
    auto* toggle = Add<Toggle_t>(root, ToggleClass());
    Toggle_set_switchedOn(toggle, true);

    Image_t* box = AddImage(background, sprites.standard, true);
    Graphic_set_color(box, Constants().kSelectableTint);
    Anchor(BuiltRectOf(background), {0, 1}, {0, 1});
    RectTransform_set_anchoredPosition(BuiltRectOf(background), {10, -10});
    RectTransform_set_sizeDelta(BuiltRectOf(background), {20, 20});
    Image_t* tick = AddImage(checkMark, sprites.tick, false);
    Anchor(BuiltRectOf(checkMark), {0.5f, 0.5f}, {0.5f, 0.5f});
    RectTransform_set_anchoredPosition(BuiltRectOf(checkMark), {0, 0});
    RectTransform_set_sizeDelta(BuiltRectOf(checkMark), {20, 20});
    AddText(label, Name("ToggleName"));
    Inset(BuiltRectOf(label), {23, 1}, {-5, -2});

    toggle->m_CheckMark = tick;
    Selectable_set_stateGraphic(toggle, box);
    StyleTransitions(toggle);
    return root;
}

GameObject_t* DefaultControlFactory_BuildInputField(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildInputField);
    GameObject_t* root = MakeRoot(Name("InputFieldName"), Constants().kTallElementSize);
    GameObject_t* hintObject = MakeChild(Name("HintName"), root);
    GameObject_t* textObject = MakeChild(Name("EntryTextName"), root);
    Graphic_set_color(AddImage(root, sprites.entryBox, true), Constants().kSelectableTint);
    auto* field = Add<InputField_t>(root, InputFieldClass());
    StyleTransitions(field);

    Text_t* text = AddText(textObject, vurdel::NewString(""));
    Text_set_richText(text, false);
    Inset(BuiltRectOf(textObject), {10, 6}, {-10, -7});
    Text_t* hint = AddText(hintObject, Name("HintText"));
    Text_set_fontStyle(hint, kItalic);
    Color_t hintColor = Graphic_get_color(text);
    hintColor.a *= 0.5f;
    Graphic_set_color(hint, hintColor);
    Inset(BuiltRectOf(hintObject), {10, 6}, {-10, -7});

    InputField_set_displayText(field, text);
    InputField_set_emptyHint(field, hint);
    return root;
}

GameObject_t* DefaultControlFactory_BuildDropdown(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildDropdown);
    GameObject_t* root = MakeRoot(Name("DropdownName"), Constants().kTallElementSize);
    GameObject_t* label = MakeChild(Name("CaptionName"), root);
    GameObject_t* arrow = MakeChild(Name("ArrowName"), root);
    GameObject_t* listTemplate = MakeChild(Name("TemplateName"), root);
    GameObject_t* viewport = MakeChild(Name("ViewportName"), listTemplate);
    GameObject_t* content = MakeChild(Name("ContentName"), viewport);
    GameObject_t* item = MakeChild(Name("ItemName"), content);
    GameObject_t* itemBackdrop = MakeChild(Name("ItemBackdropName"), item);
    GameObject_t* itemTick = MakeChild(Name("ItemTickName"), item);
    GameObject_t* itemLabel = MakeChild(Name("ItemCaptionName"), item);

    Scrollbar_t* scrollbar = AttachScrollbar(sprites, "ScrollbarName", listTemplate, true);
    RectTransform_t* barRect = BuiltRectOf(BuiltObjectOf(scrollbar));
    Anchor(barRect, {1, 0}, {1, 1});
    RectTransform_set_pivot(barRect, {1, 1});
    RectTransform_set_sizeDelta(barRect, {RectTransform_get_sizeDelta(barRect).x, 0});

    Text_t* itemText = AddText(itemLabel, vurdel::NewString(""));
    Text_set_anchor(itemText, kMiddleLeft);
    Image_t* backdrop = AddGraphic<Image_t>(itemBackdrop, vurdel::ClassOf<Image_t>());
    Graphic_set_color(backdrop, kItemBackdropTint);
    Image_t* tick = AddImage(itemTick, sprites.tick, false);
    auto* itemToggle = Add<Toggle_t>(item, ToggleClass());
    Selectable_set_stateGraphic(itemToggle, backdrop);
    itemToggle->m_CheckMark = tick;
    Toggle_set_switchedOn(itemToggle, true);

    AddImage(listTemplate, sprites.standard, true);
    auto* scroll = Add<ScrollRect_t>(listTemplate, ScrollRectClass());
    scroll->m_ContentRect = BuiltRectOf(content);
    ScrollRect_set_viewportRect(scroll, BuiltRectOf(viewport));
    scroll->m_ScrollsHorizontally = false;
    scroll->m_BoundsMode = kClampToView;
    ScrollRect_set_verticalBar(scroll, scrollbar);
    ScrollRect_set_verticalBarMode(scroll, kHideAndResizeView);
    scroll->m_VerticalBarGap = kBarGap;
    AddViewMask(viewport, sprites.viewMask);

    Text_t* caption = AddText(label, vurdel::NewString(""));
    Text_set_anchor(caption, kMiddleLeft);
    AddImage(arrow, sprites.arrow, false);

    Image_t* rootImage = AddImage(root, sprites.standard, true);
    Graphic_set_color(rootImage, Constants().kSelectableTint);
    auto* dropdown = Add<Dropdown_t>(root, DropdownClass());
    Selectable_set_stateGraphic(dropdown, rootImage);
    StyleTransitions(dropdown);
    Dropdown_set_listTemplate(dropdown, BuiltRectOf(listTemplate));
    Dropdown_set_captionLabel(dropdown, caption);
    Dropdown_set_itemLabel(dropdown, itemText);

    VurdelList* labels = vurdel::NewList(vurdel::Corlib().string);
    for (const char* option : {"FirstOption", "SecondOption", "ThirdOption"})
    {
        VurdelString* text = Name(option);
        vurdel::ListAdd(labels, &text);
    }
    Text_set_text(itemText, Name("FirstOption"));
    Dropdown_AppendLabels(dropdown, labels);
    Dropdown_RefreshCaption(dropdown);

    Inset(BuiltRectOf(label), {10, 6}, {-25, -7});
    Anchor(BuiltRectOf(arrow), {1, 0.5f}, {1, 0.5f});
    RectTransform_set_sizeDelta(BuiltRectOf(arrow), {20, 20});
    RectTransform_set_anchoredPosition(BuiltRectOf(arrow), {-15, 0});
    Anchor(BuiltRectOf(listTemplate), {0, 0}, {1, 0});
    RectTransform_set_pivot(BuiltRectOf(listTemplate), {0.5f, 1});
    RectTransform_set_anchoredPosition(BuiltRectOf(listTemplate), {0, 2});
    RectTransform_set_sizeDelta(BuiltRectOf(listTemplate), {0, 150});
    Anchor(BuiltRectOf(viewport), {0, 0}, {1, 1});
    RectTransform_set_sizeDelta(BuiltRectOf(viewport), {-18, 0});
    RectTransform_set_pivot(BuiltRectOf(viewport), {0, 1});
    Anchor(BuiltRectOf(content), {0, 1}, {1, 1});
    RectTransform_set_pivot(BuiltRectOf(content), {0.5f, 1});
    RectTransform_set_anchoredPosition(BuiltRectOf(content), {0, 0});
    RectTransform_set_sizeDelta(BuiltRectOf(content), {0, 28});
    Anchor(BuiltRectOf(item), {0, 0.5f}, {1, 0.5f});
    RectTransform_set_sizeDelta(BuiltRectOf(item), {0, 20});
    Stretch(BuiltRectOf(itemBackdrop));
    Anchor(BuiltRectOf(itemTick), {0, 0.5f}, {0, 0.5f});
    RectTransform_set_sizeDelta(BuiltRectOf(itemTick), {20, 20});
    RectTransform_set_anchoredPosition(BuiltRectOf(itemTick), {10, 0});
    Inset(BuiltRectOf(itemLabel), {20, 1}, {-10, -2});

    GameObject_SetActive(listTemplate, false);
    return root;
}

GameObject_t* DefaultControlFactory_BuildScrollView(ControlSprites_t sprites)
{
    VURDEL_METHOD_FRAME(DefaultControlFactory_BuildScrollView);
    GameObject_t* root = MakeRoot(Name("ScrollViewName"), {200, 200});
    GameObject_t* viewport = MakeChild(Name("ViewportName"), root);
    GameObject_t* content = MakeChild(Name("ContentName"), viewport);

    Scrollbar_t* horizontal = AttachScrollbar(sprites, "HorizontalBarName", root, false);
    RectTransform_t* horizontalRect = BuiltRectOf(BuiltObjectOf(horizontal));
    Anchor(horizontalRect, {0, 0}, {1, 0});
    RectTransform_set_pivot(horizontalRect, {0, 0});
    RectTransform_set_sizeDelta(horizontalRect, {0, RectTransform_get_sizeDelta(horizontalRect).y});
    Scrollbar_t* vertical = AttachScrollbar(sprites, "VerticalBarName", root, true);
    RectTransform_t* verticalRect = BuiltRectOf(BuiltObjectOf(vertical));
    Anchor(verticalRect, {1, 0}, {1, 1});
    RectTransform_set_pivot(verticalRect, {1, 1});
    RectTransform_set_sizeDelta(verticalRect, {RectTransform_get_sizeDelta(verticalRect).x, 0});

    Stretch(BuiltRectOf(viewport));
    RectTransform_set_pivot(BuiltRectOf(viewport), {0, 1});
    Anchor(BuiltRectOf(content), {0, 1}, {1, 1});
    RectTransform_set_sizeDelta(BuiltRectOf(content), {0, 300});
    RectTransform_set_pivot(BuiltRectOf(content), {0, 1});

    auto* scroll = Add<ScrollRect_t>(root, ScrollRectClass());
    scroll->m_ContentRect = BuiltRectOf(content);
    ScrollRect_set_viewportRect(scroll, BuiltRectOf(viewport));
    ScrollRect_set_horizontalBar(scroll, horizontal);
    ScrollRect_set_verticalBar(scroll, vertical);
    ScrollRect_set_horizontalBarMode(scroll, kHideAndResizeView);
    ScrollRect_set_verticalBarMode(scroll, kHideAndResizeView);
    scroll->m_HorizontalBarGap = kBarGap;
    scroll->m_VerticalBarGap = kBarGap;
    Graphic_set_color(AddImage(root, sprites.backdrop, true), Constants().kPanelTint);
    AddViewMask(viewport, sprites.viewMask);
    return root;
}

namespace
{
void Factory_cctor()
{
    auto& statics = StaticStorageOf<DefaultControlFactory_t>();
    statics.kTallElementSize = {160, 30};
    statics.kShortElementSize = {160, 20};
    statics.kPictureSize = {100, 100};
    statics.kSelectableTint = {1, 1, 1, 1};
    statics.kPanelTint = {1, 1, 1, 0.392f};
    statics.kLabelTint = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1};
}
void AttachUnder_Body(GameObject_t* child, GameObject_t* parent) { DefaultControlFactory_AttachUnder(child, parent); }
}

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
