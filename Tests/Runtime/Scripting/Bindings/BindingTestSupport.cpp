/*
 * Builds one script image in memory and hands out its classes, along with the fixture helpers that
 * make components and managed objects from them. The image is built on the first request and
 * shared by later ones. The fixture's constructor requests it before its base class is
 * constructed, so the image is registered by the time the scripted world starts.
 */
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"

#include <cstdlib>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Derives from VurdelObject, so ptr sits behind the object header. Keyframe_t has no such base
// because it describes a managed struct, whose fields start at offset zero.
struct Holder_t : VurdelObject
{
    void* ptr;
};

struct Keyframe_t
{
    float time;
    float value;
    float inTangent;
    float outTangent;
};

// Returning false on the first step ends the enumeration, so the null from Steps_get_Current never
// stands for an element.
bool Steps_MoveNext(VurdelObject*) { return false; }
VurdelObject* Steps_get_Current(VurdelObject*) { return nullptr; }
void Steps_Reset(VurdelObject*) {}

BindingTestImage Build()
{
    // The player registers the families when it starts the runtime; the
    // test runtime is started without them.
    RegisterInternalCallList();
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - Bindings.dll", "KestuEngine");
    builder.Class("public class Game.Mover : VurdelBehaviour");
    builder.Class("public class Game.Steps : IEnumerator")
        .Method<&Steps_MoveNext>("public virtual bool MoveNext()")
        .Method<&Steps_get_Current>("public virtual object get_Current()")
        .Method<&Steps_Reset>("public virtual void Reset()");
    {
        auto c = builder.Class<Holder_t>("public sealed class Tests.Holder");
        VURDEL_FIELD("internal IntPtr m_Ptr", ptr);
    }
    {
        auto c = builder.Class<Keyframe_t>("public struct Tests.Keyframe");
        VURDEL_FIELD("public float m_Time", time);
        VURDEL_FIELD("public float m_Value", value);
        VURDEL_FIELD("public float m_InTangent", inTangent);
        VURDEL_FIELD("public float m_OutTangent", outTangent);
    }
    VurdelImage* image = BuildTestImageOrAbort(builder, "the binding test image");
    AddTestScriptImage(image);
    BindingTestImage built{};
    built.image = image;
    built.mover = vurdel_class_from_name(image, "Game", "Mover");
    built.steps = vurdel_class_from_name(image, "Game", "Steps");
    built.holder = vurdel_class_from_name(image, "Tests", "Holder");
    built.keyframe = vurdel_class_from_name(image, "Tests", "Keyframe");
    return built;
}

}

const BindingTestImage& GetBindingTestImage()
{
    // The local static runs Build once, on first use, and keeps the class pointers for the rest of
    // the process.
    static const BindingTestImage image = Build();
    return image;
}

// The comma operator discards the image and passes kImagesLoaded on; it is there to force the
// build ahead of the base constructor. The member image is initialised only after the base.
BindingTest::BindingTest() : ScriptedWorldTest((GetBindingTestImage(), kImagesLoaded)), image(GetBindingTestImage()) {}

VurdelBehaviour& BindingTest::AddMover(GameObject& gameObject)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, image.mover));
    if (behaviour == nullptr)
    {
        // A reference must be returned, and ADD_FAILURE alone would let execution go on to
        // dereference null.
        ADD_FAILURE() << "the script was not added";
        std::abort();
    }
    return *behaviour;
}

ScriptingObjectPtr BindingTest::Wrap(Object& object)
{
    return GetOrCreateScriptingWrapper(&object);
}

ScriptingObjectPtr BindingTest::NewHolder()
{
    // Being static, this cannot use the member image and asks for the shared one.
    return ScriptingObjectNew(GetBindingTestImage().holder);
}
