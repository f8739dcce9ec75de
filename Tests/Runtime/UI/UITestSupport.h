#pragma once
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Tests/Runtime/UI/CanvasQuadMesh.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The recording device, also keeping every projection matrix it is given.
class CanvasRecordingDevice : public RecordingGfxDevice
{
public:
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        projections.push_back(matrix);
        RecordingGfxDevice::SetProjectionMatrix(matrix);
    }
    std::vector<Matrix4x4f> projections;
};

// Canvases, groups and renderers on game objects with rect transforms, on
// the recording device and a screen of 800 x 600; every object made is
// destroyed afterwards and the manager's lists are empty again.
class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest();
    ~CanvasTest() override;

    GameObject& MakeObject(const char* name, GameObject* parent, std::initializer_list<const char*> components);
    UI::Canvas& MakeCanvas(const char* name, GameObject* parent = nullptr, UI::CanvasRenderMode mode = UI::kRenderModeScreenOverlay);
    // A renderer drawing a quad of the rectangle with one material (the
    // test's material A unless given).
    UI::CanvasRenderer& MakeRenderer(const char* name, GameObject* parent, const Rectf& rect, Material* material = nullptr);
    UI::CanvasGroup& AddGroup(GameObject& gameObject, float alpha);
    Material& MakeMaterial();
    void DestroyNow(Object& object);

    // The update pass over every root (no managed call).
    void UpdateAll();
    UI::CanvasManager& Manager() { return *UI::GetCanvasManagerPtr(); }
    RectTransform& RectOf(Kestu::Component& component) { return *component.GetGameObject().QueryComponent<RectTransform>(); }

    CanvasRecordingDevice device;
    CapturedLog log;
    Material* materialA = nullptr;
    Material* materialB = nullptr;
    std::vector<InstanceID> objects;
};
