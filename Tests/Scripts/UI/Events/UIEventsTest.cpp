#include "Tests/Scripts/UI/Events/UIEventsTest.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
// A record subclass that keeps the base's flag: the slots must reach it.
struct PlainRecord_t : EventRecord_t
{
};

struct StubRaycaster_t : RaycasterBase_t
{
    int32_t sortPriority;
    int32_t renderPriority;
};

Camera_t* Stub_get_castCamera(StubRaycaster_t*) { return nullptr; }

// The plainest graphic: the base quad, nothing overridden.
struct PlainGraphic_t : KestuEngine::UI::Graphic_t
{
};
void PlainGraphic_ctor(PlainGraphic_t* self) { KestuEngine::UI::Graphic_ctor(self); }
int32_t Stub_get_sortOrderPriority(StubRaycaster_t* self) { return self->sortPriority; }
int32_t Stub_get_renderOrderPriority(StubRaycaster_t* self) { return self->renderPriority; }

VurdelImage* OpenUIImage()
{
    VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), UI::kUIImageName);
    if (ui == nullptr)
    {
        std::fprintf(stderr, "the UI image did not load\n");
        std::abort();
    }
    return vurdel_assembly_get_image(ui);
}
}

void LoadUIEventImages()
{
    static const bool loaded = [] {
        RegisterInternalCallList();
        VurdelImage* ui = OpenUIImage();
        LoadTestScriptImages({OpenEngineScriptImage(), ui});
        UIEventsTest::StubRaycasterClass();
        return true;
    }();
    (void)loaded;
}

VurdelClass* UIEventsTest::StubRaycasterClass()
{
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - UIEventsTests.dll", "KestuEngine; KestuEngine.UI; KestuEngine.EventSystems");
        {
            auto c = builder.Class<StubRaycaster_t>("public class Tests.StubRaycaster : RaycasterBase");
            VURDEL_FIELD("public int sortPriority", sortPriority);
            VURDEL_FIELD("public int renderPriority", renderPriority);
            c.Method<&Stub_get_castCamera>("public override Camera get_castCamera()");
            c.Method<&Stub_get_sortOrderPriority>("public override int get_sortOrderPriority()");
            c.Method<&Stub_get_renderOrderPriority>("public override int get_renderOrderPriority()");
        }
        builder.Class<PlainRecord_t>("public class Tests.PlainRecord : EventRecord");
        builder.Class<PlainGraphic_t>("public class Tests.PlainGraphic : Graphic").Method<&PlainGraphic_ctor>("public .ctor()");
        VurdelImage* image = BuildTestImageOrAbort(builder, "the UI event test image");
        return vurdel_class_from_name(image, "Tests", "StubRaycaster");
    }();
    return klass;
}

RaycasterBase_t* UIEventsTest::AddRaycaster(const char* name, int32_t sortPriority, int32_t renderPriority, bool enabled)
{
    GameObject& gameObject = MakeGameObject(name);
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, StubRaycasterClass()));
    auto* raycaster = static_cast<StubRaycaster_t*>(behaviour->GetInstance());
    raycaster->sortPriority = sortPriority;
    raycaster->renderPriority = renderPriority;
    if (!enabled)
        behaviour->SetEnabled(false);
    return raycaster;
}

VurdelClass* UIEventsTest::PlainRecordClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "PlainRecord");
    return klass;
}

VurdelClass* UIEventsTest::PlainGraphicClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "PlainGraphic");
    return klass;
}

GameObject_t* UIEventsTest::Managed(GameObject& gameObject)
{
    return static_cast<GameObject_t*>(ScriptingWrapperForInstanceID(gameObject.GetInstanceID()));
}
