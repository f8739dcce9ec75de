#include "Tools/Content/UIFixtureScene.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using KestuEngine::Color_t;
using KestuEngine::Font_t;
using KestuEngine::Vector2_t;
namespace ScriptUI = KestuEngine::UI;

constexpr int32_t kMiddleCentre = 4;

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

template <typename T>
T* AddScript(GameObject& gameObject, SerializedFileWriter& writer, MadeObjects& made)
{
    VurdelBehaviour* behaviour = AddLinkedScriptBehaviour(gameObject, vurdel::ClassOf<T>(), writer, made);
    return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
}
}

bool WriteUIFixtureScene(const std::string& path, std::string& error)
{
    PrepareScriptFieldTransfers();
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

    GameObject& label = MakeUIObject("Label", &canvasObject);
    label.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(240.0f, 60.0f));
    AddComponentByName(label, "CanvasRenderer", nullptr);
    auto* text = AddScript<ScriptUI::Text_t>(label, writer, made);
    made.Keep(&label);
    made.Keep(&canvasObject);
    if (scaler == nullptr || text == nullptr)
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

    Object& material = *made.Make(Material::GetTypeRecordStatic(), false);
    AddLevelObjects(writer, made, {cameraObject, &canvasObject, &label}, material);
    if (writer.WriteFile(path))
        return true;
    error = "cannot write " + path;
    return false;
}
