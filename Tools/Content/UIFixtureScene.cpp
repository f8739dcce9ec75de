#include "Tools/Content/UIFixtureScene.h"

#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "Tools/Content/GameImages.h"
#include "Tools/Content/LinkedBehaviours.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using KestuEngine::Color_t;
using KestuEngine::Font_t;
using KestuEngine::Sprite_t;
using KestuEngine::Vector2_t;
namespace ScriptUI = KestuEngine::UI;

constexpr int32_t kMiddleCentre = 4;
constexpr int64_t kUIFixtureAssetPathID = 1000;
// The panel in canvas units: wider and higher than its two 16-unit borders.
constexpr float kUIFixturePanelSize[2] = {300.0f, 100.0f};

int64_t BuiltinFontPathID()
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        if (row.type == &NativeType::Font && std::string(row.name) == kBuiltinFontName)
            return row.localFileID;
    return 0;
}

// Kept by the caller once its scripts are made: game objects go before the
// scripts their behaviours name.
GameObject& MakeUIObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    if (parent != nullptr)
        gameObject->QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    return *gameObject;
}

// The game's nine-sliced panel image as a texture and a sprite of it
// (100 pixels per unit, its border kept), written into the level at the
// path IDs given.
Sprite* AddPanelSprite(SerializedFileWriter& writer, MadeObjects& made, int64_t texturePathID, int64_t spritePathID)
{
    GameImage panel;
    for (GameImage& image : MakeGameImages())
        if (image.name == "Panel")
            panel = std::move(image);
    if (panel.pixels.empty())
        return nullptr;
    Texture2D* texture = CreateTexture2DObject(kMemBaseObject, kAwakeCreated);
    made.Keep(texture);
    texture->SetName("Panel");
    texture->InitTexture(panel.width, panel.height, kTexFormatRGBA32, 0, 1, -1);
    texture->SetPixels32(0, panel.pixels.data(), static_cast<int32_t>(panel.pixels.size()));
    auto* sprite = static_cast<Sprite*>(made.Make(Sprite::GetTypeRecordStatic(), false));
    sprite->SetName("Panel");
    const Rectf whole(0.0f, 0.0f, static_cast<float>(panel.width), static_cast<float>(panel.height));
    const float border = static_cast<float>(panel.border);
    sprite->m_Rect = whole;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    sprite->m_Border = Vector4f(border, border, border, border);
    sprite->m_PixelsToUnits = 100.0f;
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture->GetInstanceID());
    sprite->GetRenderData().textureRect = whole;
    writer.AddObject(texturePathID, *texture);
    writer.AddObject(spritePathID, *sprite);
    return sprite;
}

template <typename T>
T* AddScript(GameObject& gameObject, SerializedFileWriter& writer, MadeObjects& made)
{
    std::vector<VurdelScript*> scripts;
    VurdelBehaviour* behaviour = AddLinkedBehaviour(gameObject, vurdel::ClassOf<T>(), writer, scripts);
    for (VurdelScript* script : scripts)
        made.Keep(script);
    return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
}
}

bool WriteUIFixtureScene(const std::string& path, std::string& error)
{
    LoadLinkedScriptImages();
    MadeObjects made;
    SerializedFileWriter writer;

    GameObject* cameraObject = CreateGameObjectWithComponents("Main Camera", {"Transform", "Camera"});
    made.Keep(cameraObject);
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kClearFlagSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(kUIFixtureBackground[0], kUIFixtureBackground[1], kUIFixtureBackground[2], kUIFixtureBackground[3]));

    GameObject& canvasObject = MakeUIObject("Canvas", nullptr);
    auto* canvas = static_cast<::UI::Canvas*>(AddComponent(canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
    canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
    auto* scaler = AddScript<ScriptUI::CanvasScaler_t>(canvasObject, writer, made);

    // The panel first, so the label draws over it.
    GameObject& panelObject = MakeUIObject("Panel", &canvasObject);
    panelObject.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(kUIFixturePanelSize[0], kUIFixturePanelSize[1]));
    AddComponentByName(panelObject, "CanvasRenderer", nullptr);
    auto* image = AddScript<ScriptUI::Image_t>(panelObject, writer, made);

    GameObject& label = MakeUIObject("Label", &canvasObject);
    label.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(240.0f, 60.0f));
    AddComponentByName(label, "CanvasRenderer", nullptr);
    auto* text = AddScript<ScriptUI::Text_t>(label, writer, made);
    made.Keep(&label);
    made.Keep(&panelObject);
    made.Keep(&canvasObject);
    if (scaler == nullptr || text == nullptr || image == nullptr)
    {
        error = "the UI scripts are not linked";
        return false;
    }
    scaler->m_ScaleMode = ScriptUI::kScaleWithScreen;
    scaler->m_ReferenceResolution = Vector2_t{kUIFixtureReference[0], kUIFixtureReference[1]};
    scaler->m_ScreenMatchMode = ScriptUI::kBlendWidthHeight;
    scaler->m_MatchBlend = 0.0f;

    // The text's font is the built-in one, by reference into the built-in resources.
    Object& font = *made.Make(TextRendering::Font::GetTypeRecordStatic(), false);
    writer.MapReference(font.GetInstanceID(), writer.AddExternalReference(kBuiltinResourceFileName), BuiltinFontPathID());
    text->m_FontSettings->m_Font = static_cast<Font_t*>(CreateScriptingWrapper(vurdel::ClassOf<Font_t>(), &font));
    text->m_FontSettings->m_FontSize = kUIFixtureFontSize;
    text->m_FontSettings->m_Anchor = kMiddleCentre;
    text->m_Text = vurdel_string_new_wrapper(kUIFixtureText);
    text->m_Color = Color_t{kUIFixtureTextColor[0], kUIFixtureTextColor[1], kUIFixtureTextColor[2], kUIFixtureTextColor[3]};

    // Path IDs past the level's objects (AddLevelObjects numbers them from 1).
    Sprite* sprite = AddPanelSprite(writer, made, kUIFixtureAssetPathID, kUIFixtureAssetPathID + 1);
    if (sprite == nullptr)
    {
        error = "the game's images have no panel";
        return false;
    }
    image->m_Sprite = static_cast<Sprite_t*>(CreateScriptingWrapper(vurdel::ClassOf<Sprite_t>(), sprite));
    image->m_DrawMode = ScriptUI::kNineSliceDraw;

    Object& material = *made.Make(Material::GetTypeRecordStatic(), false);
    AddLevelObjects(writer, made, {cameraObject, &canvasObject, &panelObject, &label}, material);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
