// kestu-content-uicontrols --out DIR: the content builder's data, then
// level0 replaced by a UI scene: an event system with the standalone input
// module, and an overlay canvas with a graphic raycaster holding, 200 x 100
// each along the screen's middle, a button 300 left of the centre and two
// toggles of one group at the centre (A, on) and 300 right of it (B). Their
// events call control loggers through serialized listeners.
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Controls/ToggleGroup.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"
#include "Tools/Content/ScriptEventListeners.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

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

// The scene's objects in the order they are written, and the scripts they use.
struct Scene
{
    SerializedFileWriter writer;
    std::vector<Object*> objects;
    std::vector<VurdelScript*> scripts;
    std::string error;

    GameObject& Make(const char* name, std::initializer_list<const char*> components, GameObject* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, components);
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
        objects.push_back(gameObject);
        for (const auto& pair : gameObject->GetComponentContainer())
            objects.push_back(pair.component);
        return *gameObject;
    }

    VurdelObject* AddScript(GameObject& gameObject, const char* image, const char* nameSpace, const char* className)
    {
        VurdelBehaviour* behaviour = AddLinkedBehaviour(gameObject, image, nameSpace, className, writer, scripts);
        if (behaviour == nullptr)
        {
            error = std::string("the script class ") + nameSpace + "." + className + " is not linked";
            return nullptr;
        }
        // A control's Awake asks for its graphic before the writer's object
        // is complete and fails, which disables it; the data must hold it enabled.
        if (!behaviour->GetEnabled())
            behaviour->SetEnabled(true);
        objects.push_back(behaviour);
        return behaviour->GetInstance();
    }

    // A 200 x 100 image at the point with the control of the class and a
    // logger of the label whose method the event field's listener calls.
    VurdelObject* AddControl(GameObject& canvas, const char* name, float x, const char* controlClass, const char* eventField, const char* method,
                             int32_t mode)
    {
        GameObject& object = Make(name, {"RectTransform", "CanvasRenderer"}, &canvas);
        RectTransform& rect = *object.QueryComponent<RectTransform>();
        rect.SetSizeDelta(Vector2f(200.0f, 100.0f));
        rect.SetAnchoredPosition(Vector2f(x, 0.0f));
        AddScript(object, kUIImage, kControlsNamespace, "Image");
        VurdelObject* control = AddScript(object, kUIImage, kControlsNamespace, controlClass);
        auto* logger = static_cast<ControlLogger_t*>(AddScript(object, kTestImage, "UIEndToEnd", "ControlLogger"));
        if (control == nullptr || logger == nullptr)
            return nullptr;
        logger->label = vurdel_string_new_wrapper(name);
        if (!ListenToScriptEvent(control, eventField, logger, method, mode, error))
            return nullptr;

        return control;
    }
};

bool WriteUIScene(const std::string& path, std::string& error)
{
    using namespace KestuEngine;
    LoadLinkedScriptImages();
    Scene scene;
    GameObject& system = scene.Make("EventSystem", {"Transform"});
    scene.AddScript(system, kUIImage, kEventsNamespace, "EventSystem");
    scene.AddScript(system, kUIImage, kEventsNamespace, "StandaloneInputModule");
    GameObject& canvas = scene.Make("Canvas", {"RectTransform", "Canvas"});
    canvas.QueryComponent<::UI::Canvas>()->SetRenderMode(::UI::kRenderModeScreenOverlay);
    scene.AddScript(canvas, kUIImage, kEventsNamespace, "GraphicRaycaster");
    auto* group = static_cast<KestuEngine::UI::ToggleGroup_t*>(scene.AddScript(canvas, kUIImage, kControlsNamespace, "ToggleGroup"));
    scene.AddControl(canvas, "button", -300.0f, "Button", "m_OnPressed", "Pressed", kListenerModeVoid);
    auto* first = static_cast<KestuEngine::UI::Toggle_t*>(scene.AddControl(canvas, "A", 0.0f, "Toggle", "onValueChanged", "Switched", kListenerModeEventDefined));
    auto* second = static_cast<KestuEngine::UI::Toggle_t*>(scene.AddControl(canvas, "B", 300.0f, "Toggle", "onValueChanged", "Switched", kListenerModeEventDefined));
    if (first != nullptr && second != nullptr && group != nullptr)
    {
        first->m_SwitchedOn = true;
        first->m_OwningGroup = group;
        second->m_OwningGroup = group;
    }

    bool written = scene.error.empty();
    if (!written)
        error = scene.error;
    else
    {
        for (size_t i = 0; i < scene.objects.size(); ++i)
            scene.writer.AddObject(static_cast<int64_t>(i + 1), *scene.objects[i]);
        written = scene.writer.WriteFile(path);
        if (!written)
            error = "cannot write " + path;
    }
    DestroyObjectChecked(&canvas);
    DestroyObjectChecked(&system);
    for (VurdelScript* script : scene.scripts)
        DestroyObjectChecked(script);
    return written;
}

bool WriteLevels(const std::string& data, std::string& error) { return WriteUIScene(data + "/" + kFirstSceneName, error); }
}

int main(int argc, char** argv) { return RunTestDataWriter(argc, argv, "kestu-content-uicontrols", WriteLevels); }
