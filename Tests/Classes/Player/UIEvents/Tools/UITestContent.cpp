// kestu-content-uitest --out DIR: the content builder's data, then level0
// replaced by a UI scene: an event system with the standalone input module,
// and an overlay canvas with a graphic raycaster holding a 200 x 100 image
// at the screen's centre that carries the tap logger.
#include <string>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/UI/Canvas.h"
#include "Tests/Support/PlayerData/TestDataWriter.h"
#include "Tests/Support/PlayerData/TestScene.h"

namespace
{
constexpr const char* kUIImage = "KestuEngine.UI.dll";
constexpr const char* kEventsNamespace = "KestuEngine.EventSystems";
constexpr const char* kTestImage = "Assembly - UIEndToEnd.dll";

bool WriteUIScene(const std::string& path, std::string& error)
{
    LoadLinkedScriptImages();
    TestScene scene;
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

    const bool written = scene.Write(path);
    if (!written)
        error = scene.error;
    return written;
}

bool WriteLevels(const std::string& data, std::string& error) { return WriteUIScene(data + "/" + kFirstSceneName, error); }
}

int main(int argc, char** argv) { return RunTestDataWriter(argc, argv, "kestu-content-uitest", WriteLevels); }
