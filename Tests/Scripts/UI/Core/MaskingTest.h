#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/UI/Core/Mask.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/RectMask2D.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"

class GameObject;

// A screen-overlay canvas at the origin and the UI objects the masking
// cases build under it: rect transforms with their pivot at the bottom-left
// corner, placed from the parent's centre, so a child of the canvas covers
// (x, y, width, height) in canvas space.
class MaskingTest : public UICoreTest
{
protected:
    MaskingTest();
    void TearDown() override;

    GameObject& MakeUIObject(const char* name, GameObject* parent, const Rectf& rect = Rectf(0, 0, 10, 10));
    // A mask-aware graphic with a canvas renderer on its own object: a plain
    // quad unless another class is given.
    KestuEngine::UI::MaskAwareGraphic_t* AddGraphic(GameObject& gameObject, Material* material, VurdelClass* klass = nullptr);
    KestuEngine::UI::MaskAwareGraphic_t* AddGraphicObject(const char* name, GameObject& parent, Material* material, const Rectf& rect = Rectf(0, 0, 10, 10),
                                                          VurdelClass* klass = nullptr);
    KestuEngine::UI::Mask_t* AddMask(GameObject& gameObject);
    KestuEngine::UI::RectMask2D_t* AddRectMask(GameObject& gameObject);
    // A material of the game's UI shader, with every stencil property.
    Material* StencilMaterial();

    static void RunPass();
    static ::UI::CanvasRenderer& RendererOf(KestuEngine::UI::Graphic_t* graphic);
    // The renderer's material or pop material at 0.
    static Material* DrawnMaterial(KestuEngine::UI::Graphic_t* graphic);
    static Material* PopMaterial(KestuEngine::UI::Graphic_t* graphic);
    static KestuEngine::Material_t* Wrapper(Material* material);
    // Every value the graphic's onCullChanged raises from now on.
    static void RecordCulls(KestuEngine::UI::MaskAwareGraphic_t* graphic, std::vector<bool>& into);

    GameObject* canvasObject = nullptr;
    ::UI::Canvas* canvas = nullptr;

private:
    Shader* m_Shader = nullptr;
};

// The stencil settings a variant holds, read back from its properties.
struct StencilSettings
{
    int ref, operation, comparison, readMask, writeMask, colorMask;
    bool operator==(const StencilSettings&) const = default;
};
StencilSettings SettingsOf(Material* material);
std::string ToString(const StencilSettings& settings);
