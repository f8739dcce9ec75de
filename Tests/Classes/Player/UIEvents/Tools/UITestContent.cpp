// kestu-content-uitest --out DIR: the content builder's data, then level0
// replaced by a UI scene: an event system with the standalone input module,
// and an overlay canvas with a graphic raycaster holding a 200 x 100 image
// at the screen's centre that carries the tap logger.
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/UI/Canvas.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kUIImage = "KestuEngine.UI.dll";
constexpr const char* kEventsNamespace = "KestuEngine.EventSystems";
constexpr const char* kTestImage = "Assembly - UIEndToEnd.dll";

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

    void AddScript(GameObject& gameObject, const char* image, const char* nameSpace, const char* className)
    {
        if (VurdelBehaviour* behaviour = AddLinkedBehaviour(gameObject, image, nameSpace, className, writer, scripts))
            objects.push_back(behaviour);
        else
            error = std::string("the script class ") + nameSpace + "." + className + " is not linked";
    }
};

bool WriteUIScene(const std::string& path, std::string& error)
{
    LoadLinkedScriptImages();
    Scene scene;
    GameObject& system = scene.Make("EventSystem", {"Transform"});
    scene.AddScript(system, kUIImage, kEventsNamespace, "EventSystem");
    scene.AddScript(system, kUIImage, kEventsNamespace, "StandaloneInputModule");
    GameObject& canvas = scene.Make("Canvas", {"RectTransform", "Canvas"});
    canvas.QueryComponent<::UI::Canvas>()->SetRenderMode(::UI::kRenderModeScreenOverlay);
    scene.AddScript(canvas, kUIImage, kEventsNamespace, "GraphicRaycaster");
    GameObject& target = scene.Make("Target", {"RectTransform", "CanvasRenderer"}, &canvas);
    target.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(200.0f, 100.0f));
    scene.AddScript(target, kUIImage, "KestuEngine.UI", "Image");
    scene.AddScript(target, kTestImage, "UIEndToEnd", "TapLogger");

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

int main(int argc, char** argv) { return RunTestDataWriter(argc, argv, "kestu-content-uitest", WriteLevels); }
