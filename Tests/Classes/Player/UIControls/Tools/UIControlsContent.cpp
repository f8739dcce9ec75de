// kestu-content-uicontrols --out DIR: the content builder's data, then
// level0 replaced by a UI scene: an event system with the standalone input
// module, and an overlay canvas with a graphic raycaster holding, 200 x 100
// each along the screen's middle, a button 300 left of the centre and two
// toggles of one group at the centre (A, on) and 300 right of it (B), and
// an input field 200 above the centre whose text is in the built-in font.
// Their events call control loggers through serialized listeners.
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Controls/ToggleGroup.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"
#include "Scripts/UI/Core/Text.h"
#include "Tests/Support/PlayerData/TestScene.h"
#include "Tools/Content/ScriptEventListeners.h"

namespace
{
constexpr const char* kUIImage = "KestuEngine.UI.dll";
constexpr const char* kEventsNamespace = "KestuEngine.EventSystems";
constexpr const char* kControlsNamespace = "KestuEngine.UI";
constexpr const char* kTestImage = "Assembly - UIEndToEnd.dll";

struct ControlLogger_t : KestuEngine::VurdelBehaviour_t
{
    VurdelString* label;
};

// A 200 x 100 image at the point with the control of the class and a
// logger of the label whose method the event field's listener calls.
VurdelObject* AddControl(TestScene& scene, GameObject& canvas, const char* name, float x, const char* controlClass, const char* eventField, const char* method,
                         int32_t mode)
{
    GameObject& object = scene.Make(name, {"RectTransform", "CanvasRenderer"}, &canvas);
    RectTransform& rect = *object.QueryComponent<RectTransform>();
    rect.SetSizeDelta(Vector2f(200.0f, 100.0f));
    rect.SetAnchoredPosition(Vector2f(x, 0.0f));
    scene.AddScript(object, kUIImage, kControlsNamespace, "Image");
    VurdelObject* control = scene.AddScript(object, kUIImage, kControlsNamespace, controlClass);
    auto* logger = static_cast<ControlLogger_t*>(scene.AddScript(object, kTestImage, "UIEndToEnd", "ControlLogger"));
    if (control == nullptr || logger == nullptr)
        return nullptr;
    logger->label = vurdel_string_new_wrapper(name);
    if (!ListenToScriptEvent(control, eventField, logger, method, mode, scene.error))
        return nullptr;
    return control;
}

// The built-in font as a reference into the built-in resources; the stand-in
// object only carries the reference and goes when the level is written.
struct BuiltinFontReference
{
    explicit BuiltinFontReference(SerializedFileWriter& writer)
        : font(*Object::CreateFromType(TextRendering::Font::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault))
    {
        int64_t localIdentifier = 0;
        for (const BuiltinResourceRow& row : kBuiltinResourceRows)
            if (row.type == &NativeType::Font && std::string(row.name) == kBuiltinFontName)
                localIdentifier = row.localFileID;
        writer.MapReference(font.GetInstanceID(), writer.AddExternalReference(kBuiltinResourceFileName), localIdentifier);
        wrapper = static_cast<KestuEngine::Font_t*>(CreateScriptingWrapper(vurdel::ClassOf<KestuEngine::Font_t>(), &font));
    }
    ~BuiltinFontReference() { DestroyObjectChecked(&font); }
    Object& font;
    KestuEngine::Font_t* wrapper = nullptr;
};

// A 200 x 60 field at the point with a text child; its logger hears the
// value changes and the end of editing.
void AddInputField(TestScene& scene, GameObject& canvas, KestuEngine::Font_t* font)
{
    using namespace KestuEngine;
    GameObject& object = scene.Make("field", {"RectTransform", "CanvasRenderer"}, &canvas);
    RectTransform& rect = *object.QueryComponent<RectTransform>();
    rect.SetSizeDelta(Vector2f(200.0f, 60.0f));
    rect.SetAnchoredPosition(Vector2f(0.0f, 200.0f));
    scene.AddScript(object, kUIImage, kControlsNamespace, "Image");
    auto* field = static_cast<KestuEngine::UI::InputField_t*>(scene.AddScript(object, kUIImage, kControlsNamespace, "InputField"));
    GameObject& label = scene.Make("field text", {"RectTransform", "CanvasRenderer"}, &object);
    label.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(180.0f, 40.0f));
    auto* text = static_cast<KestuEngine::UI::Text_t*>(scene.AddScript(label, kUIImage, kControlsNamespace, "Text"));
    auto* logger = static_cast<ControlLogger_t*>(scene.AddScript(object, kTestImage, "UIEndToEnd", "ControlLogger"));
    if (field == nullptr || text == nullptr || logger == nullptr)
        return;
    text->m_FontSettings->m_Font = font;
    text->m_FontSettings->m_FontSize = 24;
    field->m_DisplayText = text;
    logger->label = vurdel_string_new_wrapper("field");
    ListenToScriptEvent(field, "m_ValueChangedEvent", logger, "Typed", kListenerModeEventDefined, scene.error);
    ListenToScriptEvent(field, "m_EditEndedEvent", logger, "Ended", kListenerModeEventDefined, scene.error);
}

bool WriteUIScene(const std::string& path, std::string& error)
{
    using namespace KestuEngine;
    LoadLinkedScriptImages();
    TestScene scene;
    GameObject& system = scene.Make("EventSystem", {"Transform"});
    scene.AddScript(system, kUIImage, kEventsNamespace, "EventSystem");
    scene.AddScript(system, kUIImage, kEventsNamespace, "StandaloneInputModule");
    GameObject& canvas = scene.Make("Canvas", {"RectTransform", "Canvas"});
    canvas.QueryComponent<::UI::Canvas>()->SetRenderMode(::UI::kRenderModeScreenOverlay);
    scene.AddScript(canvas, kUIImage, kEventsNamespace, "GraphicRaycaster");
    auto* group = static_cast<KestuEngine::UI::ToggleGroup_t*>(scene.AddScript(canvas, kUIImage, kControlsNamespace, "ToggleGroup"));
    AddControl(scene, canvas, "button", -300.0f, "Button", "m_OnPressed", "Pressed", kListenerModeVoid);
    auto* first = static_cast<KestuEngine::UI::Toggle_t*>(AddControl(scene, canvas, "A", 0.0f, "Toggle", "onValueChanged", "Switched", kListenerModeEventDefined));
    auto* second = static_cast<KestuEngine::UI::Toggle_t*>(AddControl(scene, canvas, "B", 300.0f, "Toggle", "onValueChanged", "Switched", kListenerModeEventDefined));
    if (first != nullptr && second != nullptr && group != nullptr)
    {
        first->m_SwitchedOn = true;
        first->m_OwningGroup = group;
        second->m_OwningGroup = group;
    }

    BuiltinFontReference font(scene.writer);
    AddInputField(scene, canvas, font.wrapper);

    const bool written = scene.Write(path);
    if (!written)
        error = scene.error;
    return written;
}

bool WriteLevels(const std::string& data, std::string& error) { return WriteUIScene(data + "/" + kFirstSceneName, error); }
}

int main(int argc, char** argv) { return RunTestDataWriter(argc, argv, "kestu-content-uicontrols", WriteLevels); }
