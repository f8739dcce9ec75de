/*
 * Assembles UI level content from live objects: each call makes a game object or adds a script
 * behaviour to one, then sets the fields on its managed instance. Native objects go to the shared
 * MadeObjects, while fonts and textures are only mapped in the writer as references to other
 * files. Sprites are made on first use, cached by picture name and put into the writer by
 * WriteAssets, which therefore belongs after the last AddImage. Failures do not stop the building;
 * the first message stays in m_Error, so the caller should read Error() before relying on the
 * result.
 */
#include "Tools/Content/CanvasParts.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/GraphicRaycaster.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameImages.h"
#include "Tools/Content/LinkedBehaviours.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/ScriptEventListeners.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
namespace ScriptUI = KestuEngine::UI;
namespace ScriptEvents = KestuEngine::EventSystems;

// Both names are compared as text, and the type is tested too, so a row of another type with the
// same name is passed over. Answers 0 when no row fits.
int64_t BuiltinFontLocalIdentifier()
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        if (row.type == &NativeType::Font && std::string(row.name) == kBuiltinFontName)
            return row.localFileID;
    return 0;
}

KestuEngine::Color_t ScriptColor(const ColorRGBAf& color) { return KestuEngine::Color_t{color.r, color.g, color.b, color.a}; }
}

// The writer and made are kept by reference and used by the later calls, so both must outlive
// those calls.
CanvasParts::CanvasParts(SerializedFileWriter& writer, MadeObjects& made, bool active) : m_Writer(writer), m_Made(made), m_Active(active) {}

CanvasParts::~CanvasParts()
{
    // The texts are plain pointers to managed instances and are read here, which is why their
    // objects must still exist. Either generator of a text may be null.
    for (ScriptUI::Text_t* text : m_Texts)
        for (KestuEngine::TextGenerator_t* generator : {text->m_DrawGenerator, text->m_LayoutGenerator})
            if (generator != nullptr)
                KestuEngine::TextGenerator_Dispose(generator);
}

GameObject& CanvasParts::Object(const char* name, GameObject* parent, const Vector2f& size, const Vector2f& at, bool drawn)
{
    GameObject* gameObject = CreateGameObject(name, m_Active, 0, {"RectTransform"});
    m_Made.Keep(gameObject);
    RectTransform& rect = *gameObject->QueryComponent<RectTransform>();
    // The parent is set before the size and the anchored position, so both are applied under the
    // final parent.
    if (parent != nullptr)
        rect.SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    if (drawn)
        AddComponentByName(*gameObject, "CanvasRenderer", nullptr);
    return *gameObject;
}

GameObject& CanvasParts::OverlayCanvas(const char* name, const Vector2f& reference, int32_t sortingOrder)
{
    GameObject& canvasObject = Object(name, nullptr, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    auto* canvas = static_cast<::UI::Canvas*>(AddComponent(canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
    canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
    canvas->SetSortingOrder(sortingOrder);
    // A match blend of 0 follows the width alone: with the reference 1136 wide, a screen 2272
    // pixels wide gives a scale of 2 whatever its height. Without a linked scaler class the error
    // is recorded and the canvas is still returned.
    if (auto* scaler = Add<ScriptUI::CanvasScaler_t>(canvasObject, vurdel::ClassOf<ScriptUI::CanvasScaler_t>()))
    {
        scaler->m_ScaleMode = ScriptUI::kScaleWithScreen;
        scaler->m_ReferenceResolution = KestuEngine::Vector2_t{reference.x, reference.y};
        scaler->m_ScreenMatchMode = ScriptUI::kBlendWidthHeight;
        scaler->m_MatchBlend = 0.0f;
    }
    AddScript(canvasObject, vurdel::ClassOf<ScriptEvents::GraphicRaycaster_t>());
    return canvasObject;
}

// Stands as a root of its own with a plain Transform, since it is not laid out on a canvas.
GameObject& CanvasParts::EventSystem(const char* name)
{
    GameObject* gameObject = CreateGameObject(name, m_Active, 0, {"Transform"});
    m_Made.Keep(gameObject);
    AddScript(*gameObject, vurdel::ClassOf<ScriptEvents::EventSystem_t>());
    AddScript(*gameObject, vurdel::ClassOf<ScriptEvents::StandaloneInputModule_t>());
    return *gameObject;
}

// Every script behaviour of this class is added through here, so ownership and error reporting are
// handled in one place. A null result leaves the game object as a usable part of the scene, and
// callers that go on to set fields must test for it.
VurdelObject* CanvasParts::AddScript(GameObject& gameObject, ScriptingClassPtr klass)
{
    std::vector<VurdelScript*> scripts;
    VurdelBehaviour* behaviour = AddLinkedBehaviour(gameObject, klass, m_Writer, scripts);
    // Script objects made for the behaviour are handed over before the result is looked at, so
    // they are also kept when linking failed.
    for (VurdelScript* script : scripts)
        m_Made.Keep(script);
    // Only the first failure is recorded, as later ones often follow from it. A null class has no
    // name to ask for and is reported as "(unknown)".
    if (behaviour == nullptr && m_Error.empty())
        m_Error = std::string("the UI script ") + (klass != nullptr ? vurdel_class_get_name(klass) : "(unknown)") + " of " +
                  gameObject.GetName() + " is not linked";
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

VurdelObject* CanvasParts::FontWrapper()
{
    // Made at the first text and then shared, so a level with many texts holds one font reference.
    if (m_Font == nullptr)
    {
        // The built-in font, by reference into the built-in resources.
        ::Object& font = *m_Made.Make(TextRendering::Font::GetTypeRecordStatic(), false);
        m_Writer.MapReference(font.GetInstanceID(), m_Writer.AddExternalReference(kBuiltinResourceFileName), BuiltinFontLocalIdentifier());
        m_Font = CreateScriptingWrapper(vurdel::ClassOf<KestuEngine::Font_t>(), &font);
    }
    return m_Font;
}

ScriptUI::Text_t* CanvasParts::AddText(GameObject& gameObject, const char* text, int32_t fontSize, const ColorRGBAf& color, int32_t anchor)
{
    auto* label = Add<ScriptUI::Text_t>(gameObject, vurdel::ClassOf<ScriptUI::Text_t>());
    if (label == nullptr)
        return nullptr;
    // The font settings object is expected to exist on a new instance already; only its fields are
    // replaced here.
    label->m_FontSettings->m_Font = static_cast<KestuEngine::Font_t*>(FontWrapper());
    label->m_FontSettings->m_FontSize = fontSize;
    label->m_FontSettings->m_Anchor = anchor;
    label->m_Text = vurdel_string_new_wrapper(text);
    label->m_Color = ScriptColor(color);
    // Remembered so that the destructor can dispose of this text's generators.
    m_Texts.push_back(label);
    return label;
}

// Answers the cached sprite for a name or makes it. The border comes back through the parameter,
// which is left untouched when the result is null.
Sprite* CanvasParts::SpriteOf(const char* imageName, int32_t& border)
{
    for (const MadeSprite& made : m_Sprites)
        if (made.name == imageName)
            return (border = made.border), made.sprite;
    GameImage found;
    for (GameImage& image : MakeGameImages())
        if (image.name == imageName)
            found = std::move(image);
    const int64_t textureID = GameAssetLocalIdentifier(GameAssetKind::kTexture, imageName);
    // Both the picture and its row in the shared assets are needed: the first gives size and
    // border, the second the texture to refer to. Testing before anything is made means a failure
    // leaves no texture or sprite behind.
    if (found.pixels.empty() || textureID == 0)
        return nullptr;
    // The picture is a texture of the shared assets: a stand-in carries the reference.
    ::Object& texture = *m_Made.Make(Texture2D::GetTypeRecordStatic(), false);
    m_Writer.MapReference(texture.GetInstanceID(), m_Writer.AddExternalReference(kSharedAssetsFileName), textureID);
    // The whole picture at 100 pixels per unit, its border kept.
    auto* sprite = static_cast<Sprite*>(m_Made.Make(Sprite::GetTypeRecordStatic(), false));
    sprite->SetName(imageName);
    // The rectangle is in pixels and serves both as the sprite's rect and as its area of the
    // texture, so nothing is trimmed. At 100 pixels per unit a 64 x 32 picture measures 0.64 x
    // 0.32 units.
    const Rectf whole(0.0f, 0.0f, static_cast<float>(found.width), static_cast<float>(found.height));
    const float edge = static_cast<float>(found.border);
    sprite->m_Rect = whole;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    sprite->m_Border = Vector4f(edge, edge, edge, edge);
    sprite->m_PixelsToUnits = 100.0f;
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture.GetInstanceID());
    sprite->GetRenderData().textureRect = whole;
    m_Sprites.push_back({imageName, sprite, found.border});
    border = found.border;
    return sprite;
}

ScriptUI::Image_t* CanvasParts::AddImage(GameObject& gameObject, const char* imageName, const ColorRGBAf& tint)
{
    int32_t border = 0;
    // The sprite is cached before the image behaviour is added, so WriteAssets still writes it
    // when the Image class turns out not to be linked.
    Sprite* sprite = SpriteOf(imageName, border);
    if (sprite == nullptr)
    {
        if (m_Error.empty())
            m_Error = std::string("the game's images have no ") + imageName + " for " + gameObject.GetName();
        return nullptr;
    }
    auto* image = Add<ScriptUI::Image_t>(gameObject, vurdel::ClassOf<ScriptUI::Image_t>());
    if (image == nullptr)
        return nullptr;
    image->m_Sprite = static_cast<KestuEngine::Sprite_t*>(CreateScriptingWrapper(vurdel::ClassOf<KestuEngine::Sprite_t>(), sprite));
    // The picture's border decides the mode: a border of 12 gives nine-slice drawing, a border of
    // 0 gives mode 0.
    image->m_DrawMode = border > 0 ? ScriptUI::kNineSliceDraw : 0;
    image->m_Color = ScriptColor(tint);
    return image;
}

VurdelObject* CanvasParts::ScriptOf(GameObject& gameObject, ScriptingClassPtr klass)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        ::Object* component = gameObject.GetComponentAtIndex(i);
        // The type test must precede the cast, as the component list also holds native components
        // such as transforms and renderers.
        if (!component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        VurdelObject* instance = static_cast<VurdelBehaviour*>(component)->GetInstance();
        if (instance != nullptr && vurdel_object_isinst(instance, klass) != nullptr)
            return instance;
    }
    return nullptr;
}

ScriptUI::Button_t* CanvasParts::AddButton(GameObject& gameObject, VurdelObject* target, const char* method)
{
    // The image is looked up now and not later, so AddImage has to come before AddButton on the
    // same object; otherwise the button's state graphic is left as it was.
    auto* shown = static_cast<ScriptUI::Graphic_t*>(ScriptOf(gameObject, vurdel::ClassOf<ScriptUI::Image_t>()));
    auto* button = Add<ScriptUI::Button_t>(gameObject, vurdel::ClassOf<ScriptUI::Button_t>());
    if (button == nullptr)
        return nullptr;
    if (shown != nullptr)
        button->m_StateGraphic = shown;
    // The listener is stored with its method name, which CheckListenerMethods can later look up on
    // the target.
    AddSerializedListener(button->m_OnPressed, target, method, KestuEngine::kListenerModeVoid);
    return button;
}

// Numbers the sprites in the order they were first used: from 20, three sprites take 20 to 22 and
// the answer is 23. With no sprites, firstPathID comes back unchanged. Textures are not added,
// since they are mapped references.
int64_t CanvasParts::WriteAssets(int64_t firstPathID)
{
    int64_t pathID = firstPathID;
    for (const MadeSprite& made : m_Sprites)
        m_Writer.AddObject(pathID++, *made.sprite);
    return pathID;
}
