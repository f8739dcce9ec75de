/*
 * Builds the small UI world the masking tests run in: a canvas, objects with rect transforms,
 * graphics, masks and materials, plus helpers that read back what a renderer was given. The
 * constructor makes the script classes, the rebuild registry and the canvas, so the helpers can
 * rely on them. TearDown empties the stencil cache and runs a frame before the base fixture shuts
 * down. Cull events reach a test through a file-level pointer, as the callback is a static method
 * without a target.
 */
#include "Tests/Scripts/UI/Core/MaskingTest.h"

#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/StencilMaterialCache.h"
#include "Scripts/UI/Core/UIMaterialProperties.h"
#include "Tests/Support/ObjectModel/ContentShaderSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
void MaskedQuad_ctor(MaskAwareGraphic_t* self) { MaskAwareGraphic_ctor(self); }

// Null while nothing is recording, and OnCullChanged then drops the event. There is one
// destination at a time: a second RecordCulls call sends the earlier graphic's events to the new
// vector too.
std::vector<bool>* gCulls = nullptr;
void OnCullChanged(bool culled)
{
    if (gCulls != nullptr)
        gCulls->push_back(culled);
}

VurdelImage* MaskingTestImage()
{
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - UIMaskingTests.dll", "KestuEngine; KestuEngine.UI");
        builder.Class<MaskAwareGraphic_t>("public class Tests.MaskedQuad : MaskAwareGraphic").Method<&MaskedQuad_ctor>("public .ctor()");
        builder.Class("internal static class Tests.CullListener").Method<&OnCullChanged>("public static void OnCullChanged(bool culled)");
        return BuildTestImageOrAbort(builder, "the UI masking test image");
    }();
    return image;
}

VurdelClass* MaskedQuadClass()
{
    return vurdel_class_from_name(MaskingTestImage(), "Tests", "MaskedQuad");
}

// The cast to T is unchecked, so klass must be the class that T lays out or one derived from it.
template <typename T>
T* AddScript(GameObject& gameObject, VurdelClass* klass)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    return static_cast<T*>(behaviour->GetInstance());
}
}

MaskingTest::MaskingTest()
{
    MaskedQuadClass();
    CanvasRebuildRegistry_get_shared();
    // The canvas has no parent, so just the size of 100 by 100 is used; MakeUIObject leaves the
    // position out.
    canvasObject = &MakeUIObject("canvas", nullptr, Rectf(-50, -50, 100, 100));
    canvas = static_cast<::UI::Canvas*>(AddComponent(*canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
}

void MaskingTest::TearDown()
{
    // Variants that are let go are destroyed at the end of a frame, so the release comes first and
    // RunFrame follows.
    StencilMaterialCache_ReleaseAll();
    RunFrame();
    auto& statics = StaticStorageOf<Graphic_t>();
    if (statics.s_WorkMesh != nullptr)
    {
        if (auto* mesh = static_cast<Object*>(statics.s_WorkMesh->m_NativePtr))
            DestroyObjectChecked(mesh, true);
        // Statics outlive the test; left set, the next one would find a wrapper whose mesh is
        // gone.
        statics.s_WorkMesh = nullptr;
    }
    gCulls = nullptr;
    UICoreTest::TearDown();
    // The shader goes last because the kept materials were created from it. It is null when the
    // test asked for no stencil material.
    if (m_Shader != nullptr)
        Object::DestroyObjectImmediately(m_Shader);
}

// Both anchors sit at the parent's centre, so the size delta is the size itself. A child's pivot
// is its lower left corner, which makes x and y the offset of that corner from the centre: {-16,
// -16, 32, 32} spans -16 to 16 on both axes.
GameObject& MaskingTest::MakeUIObject(const char* name, GameObject* parent, const Rectf& rect)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    Keep(*gameObject);
    RectTransform& transform = *gameObject->QueryComponent<RectTransform>();
    if (parent != nullptr)
    {
        transform.SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
        transform.SetPivot(Vector2f(0, 0));
    }
    transform.SetAnchorMin(Vector2f(0.5f, 0.5f));
    transform.SetAnchorMax(Vector2f(0.5f, 0.5f));
    transform.SetSizeDelta(Vector2f(rect.width, rect.height));
    if (parent != nullptr)
        transform.SetAnchoredPosition(Vector2f(rect.x, rect.y));
    return *gameObject;
}

MaskAwareGraphic_t* MaskingTest::AddGraphic(GameObject& gameObject, Material* material, VurdelClass* klass)
{
    // RendererOf reads the graphic's renderer without a null check, so a graphic made here has to
    // have one.
    AddComponentByName(gameObject, "CanvasRenderer", nullptr);
    auto* graphic = AddScript<MaskAwareGraphic_t>(gameObject, klass != nullptr ? klass : MaskedQuadClass());
    if (material != nullptr)
        Graphic_set_material(graphic, Wrapper(material));
    return graphic;
}

MaskAwareGraphic_t* MaskingTest::AddGraphicObject(const char* name, GameObject& parent, Material* material, const Rectf& rect, VurdelClass* klass)
{
    return AddGraphic(MakeUIObject(name, &parent, rect), material, klass);
}

Mask_t* MaskingTest::AddMask(GameObject& gameObject) { return AddScript<Mask_t>(gameObject, vurdel::ClassOf<Mask_t>()); }
RectMask2D_t* MaskingTest::AddRectMask(GameObject& gameObject) { return AddScript<RectMask2D_t>(gameObject, vurdel::ClassOf<RectMask2D_t>()); }

// The shader is read once and reused, but each call makes a new material. Graphics meant to share
// a variant must be given the same one.
Material* MaskingTest::StencilMaterial()
{
    if (m_Shader == nullptr)
    {
        std::string error;
        m_Shader = ReadContentShader(KESTU_SOURCE_DIR, "UI-Default.json", error);
        EXPECT_NE(m_Shader, nullptr) << error;
    }
    Material* material = Material::CreateMaterial(m_Shader, 0);
    Keep(*material);
    return material;
}

void MaskingTest::RunPass() { Canvas_ForceUpdateCanvases(); }

::UI::CanvasRenderer& MaskingTest::RendererOf(Graphic_t* graphic)
{
    return *static_cast<::UI::CanvasRenderer*>(Graphic_get_cachedCanvasRenderer(graphic)->m_NativePtr);
}
Material* MaskingTest::DrawnMaterial(Graphic_t* graphic) { return dynamic_cast<Material*>(Object::IDToPointer(RendererOf(graphic).GetMaterial(0))); }
Material* MaskingTest::PopMaterial(Graphic_t* graphic) { return dynamic_cast<Material*>(Object::IDToPointer(RendererOf(graphic).GetPopMaterial(0))); }
Material_t* MaskingTest::Wrapper(Material* material) { return static_cast<Material_t*>(GetOrCreateScriptingWrapper(material)); }

// Keeps the address of into, so the vector must live as long as cull events can arrive or until
// TearDown clears the pointer.
void MaskingTest::RecordCulls(MaskAwareGraphic_t* graphic, std::vector<bool>& into)
{
    MaskingTestImage();
    gCulls = &into;
    VurdelClass* boolean = vurdel::Corlib().boolean;
    VurdelObject* callback = vurdel::NewDelegate(EventCallbackClass(&boolean, 1), nullptr, vurdel::tMethodOf<&OnCullChanged>);
    KestuTypedEvent1_AddListener(MaskAwareGraphic_get_onCullChanged(graphic), callback);
}

StencilSettings SettingsOf(Material* material)
{
    auto value = [material](const char* name) { return static_cast<int>(material->GetFloat(FastPropertyName::FromName(name))); };
    // The order is that of the StencilSettings fields, and the brace lists in the tests rely on it
    // as well.
    return {value(kStencilRefProperty),      value(kStencilOperationProperty), value(kStencilComparisonProperty),
            value(kStencilReadMaskProperty), value(kStencilWriteMaskProperty), value(kColorWriteMaskProperty)};
}

// Covers all six settings, so equal texts mean equal settings, and a failure names the values: {1,
// 0, 3, 1, 0, 15} reads "ref 1 op 0 comp 3 read 1 write 0 colour 15".
std::string ToString(const StencilSettings& s)
{
    return "ref " + std::to_string(s.ref) + " op " + std::to_string(s.operation) + " comp " + std::to_string(s.comparison) + " read " +
           std::to_string(s.readMask) + " write " + std::to_string(s.writeMask) + " colour " + std::to_string(s.colorMask);
}
