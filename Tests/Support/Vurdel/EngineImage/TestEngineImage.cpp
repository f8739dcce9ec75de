#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
struct EngineObject_t : VurdelObject
{
    void* cachedPtr;
};

struct NativePointer_t : VurdelObject
{
    void* ptr;
};

struct WaitForSeconds_t : VurdelObject
{
    float seconds;
};

struct NetworkMessageInfo_t
{
    double timestamp;
};

std::map<ScriptingClassPtr, int32_t>& ExecutionOrders()
{
    static std::map<ScriptingClassPtr, int32_t> orders;
    return orders;
}

std::vector<ScriptingImagePtr>& ScriptImages()
{
    static std::vector<ScriptingImagePtr> images;
    return images;
}

ScriptingMethodPtr EnumeratorMethod(const char* name)
{
    ScriptingClassPtr enumerator = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections", "IEnumerator");
    return vurdel::FindMethod(enumerator, name, 0);
}

// ---- The wrapper classes: their constructors make the native record

struct MadeRecord
{
    void* record;
    void (*destroy)(void*);
};

std::vector<MadeRecord>& MadeRecords()
{
    static std::vector<MadeRecord> records;
    return records;
}

template <class Record, class... Arguments>
void MakeRecord(VurdelObject* self, Arguments... arguments)
{
    Record* record = KESTU_NEW(Record, kMemDefault)(arguments...);
    ScriptingObjectSetCachedPtr(self, record);
    MadeRecords().push_back(MadeRecord{record, [](void* made) { KESTU_DELETE(static_cast<Record*>(made), kMemDefault); }});
}

void AnimationCurve_ctor(VurdelObject* self) { MakeRecord<AnimationCurve>(self, kMemDynamicArray); }
void Gradient_ctor(VurdelObject* self) { MakeRecord<Gradient>(self); }
void RectOffset_ctor(VurdelObject* self) { MakeRecord<RectOffset>(self); }

// ---- KestuEngine.Coroutine

void Coroutine_Finalize(NativePointer_t* self)
{
    Coroutine::ReleaseCoroutine(static_cast<Coroutine*>(self->ptr));
}

// ---- KestuEngine.WaitForSeconds

void WaitForSeconds_ctor(WaitForSeconds_t* self, float seconds)
{
    self->seconds = seconds;
}

// ---- KestuEngine.SetupCoroutine

void SetupCoroutine_InvokeMoveNext(VurdelObject* enumerator, void* returnValueAddress)
{
    VURDEL_METHOD_FRAME(SetupCoroutine_InvokeMoveNext);
    if (returnValueAddress == nullptr)
        vurdel::RaiseArgument("Return value address cannot be 0.");
    VurdelObject* moved = vurdel::Invoke(EnumeratorMethod("MoveNext"), enumerator, nullptr);
    *static_cast<bool*>(returnValueAddress) = moved != nullptr && *static_cast<const bool*>(vurdel_object_unbox(moved));
}

std::string DescribeArgument(VurdelObject* variable)
{
    if (variable == nullptr)
        return "null";
    VurdelClass* klass = vurdel_object_get_class(variable);
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (klass == common.string)
        return vurdel::ToUTF8(reinterpret_cast<VurdelString*>(variable));
    if (klass == common.int32)
        return std::to_string(*static_cast<const int32_t*>(vurdel_object_unbox(variable)));
    if (klass == common.single)
        return std::to_string(*static_cast<const float*>(vurdel_object_unbox(variable)));
    return vurdel_class_get_name(klass);
}

// The reflection call of the scripting API: the method of the name with one
// parameter, given the argument as it is (the unboxed value for a value
// parameter of the argument's class); one the argument does not fit raises.
VurdelObject* SetupCoroutine_InvokeMember(VurdelObject* behaviour, VurdelString* name, VurdelObject* variable)
{
    VURDEL_METHOD_FRAME(SetupCoroutine_InvokeMember);
    const std::string methodName = vurdel::ToUTF8(name);
    InvokeMemberCalls().push_back(methodName + "(" + DescribeArgument(variable) + ")");
    ScriptingMethodPtr method = ScriptingFindMethodWithFlags(vurdel_object_get_class(behaviour), methodName.c_str(), 1, 0);
    if (method == nullptr)
        vurdel::RaiseArgument("No method of that name takes one argument.");
    ScriptingClassPtr parameter = ScriptingClassFromType(ScriptingMethodGetParam(method, 0));
    void* argument = variable;
    if (vurdel_class_is_valuetype(parameter))
    {
        if (variable == nullptr || vurdel_object_get_class(variable) != parameter)
            vurdel::RaiseArgument("The argument does not convert to the parameter.");
        argument = vurdel_object_unbox(variable);
    }
    else if (variable != nullptr && !vurdel_class_is_subclass_of(vurdel_object_get_class(variable), parameter, true))
    {
        vurdel::RaiseArgument("The argument does not convert to the parameter.");
    }
    void* arguments[] = {argument};
    return vurdel::Invoke(method, behaviour, arguments);
}

// ---- KestuEngine.StackTraceUtility

// The text of a logged exception: its class name and message.
void StackTraceUtility_ExtractStringFromExceptionInternal(VurdelObject* exception, VurdelString** message, VurdelString** stackTrace)
{
    VurdelException* managed = reinterpret_cast<VurdelException*>(exception);
    const std::string text = std::string(vurdel_class_get_name(vurdel_object_get_class(exception))) + ": " + vurdel::ToUTF8(managed->message);
    *message = vurdel::NewString(text.c_str());
    *stackTrace = vurdel_exception_get_stack_trace(managed);
}

// ---- KestuEngine.AttributeHelperEngine

int32_t AttributeHelperEngine_GetDefaultExecutionOrderFor(VurdelReflectionType* type)
{
    auto found = ExecutionOrders().find(vurdel_class_from_system_type(type));
    return found != ExecutionOrders().end() ? found->second : 0;
}

VurdelReflectionType* AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(VurdelReflectionType*) { return nullptr; }
VurdelArray* AttributeHelperEngine_GetRequiredComponents(VurdelReflectionType*) { return nullptr; }

ScriptingClassPtr ClassNamed(VurdelImage* image, const char* name)
{
    return vurdel_class_from_name(image, "KestuEngine", name);
}

void LoadImagesAndTables(ScriptingImagePtr engine)
{
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    images.push_back(engine);
    for (ScriptingImagePtr image : ScriptImages())
        images.push_back(image);
    SetLoadedScriptingImages(images);
    // The engine image holds only part of the classes the tables name: the
    // reports of the missing ones are not what any test looks at.
    CapturedLog missingClasses;
    BuildCommonScriptingClasses();
    RebuildCoreModuleScriptingClasses();
}

// The signatures must outlive the builder.
const char* MatrixFieldSignature(const char* element)
{
    static std::deque<std::string> signatures;
    signatures.push_back(std::string("public float ") + element);
    return signatures.back().c_str();
}

TestEngineImage Build()
{
    vurdel::ImageBuilder builder("KestuEngine.dll", "KestuEngine");
    {
        auto c = builder.Class<EngineObject_t>("public class KestuEngine.Object");
        VURDEL_FIELD("private IntPtr m_CachedPtr", cachedPtr);
    }
    builder.Class("public class KestuEngine.Component : Object");
    builder.Class("public class KestuEngine.Behaviour : Component");
    builder.Class("public class KestuEngine.Transform : Component");
    builder.Class("public sealed class KestuEngine.GameObject : Object");
    builder.Class("public class KestuEngine.VurdelBehaviour : Behaviour");
    builder.Class("public class KestuEngine.ScriptableObject : Object");
    builder.Class("public class KestuEngine.Texture : Object");
    builder.Class("public class KestuEngine.RenderTexture : Texture");
    builder.Class("public sealed class KestuEngine.BitStream");
    {
        auto c = builder.Class<NetworkMessageInfo_t>("public struct KestuEngine.NetworkMessageInfo");
        VURDEL_FIELD("private double m_TimeStamp", timestamp);
    }
    builder.Class("public sealed class KestuEngine.RPC : Attribute");
    builder.Class("public sealed class KestuEngine.ImageEffectOpaque : Attribute");
    builder.Class("public sealed class KestuEngine.ImageEffectTransformsToLDR : Attribute");
    builder.Class("public class KestuEngine.Collision");
    builder.Class("public class KestuEngine.KestuException : Exception");
    builder.Class("public class KestuEngine.YieldInstruction");
    {
        auto c = builder.Class<NativePointer_t>("public sealed class KestuEngine.Coroutine : YieldInstruction");
        VURDEL_FIELD("internal IntPtr m_Ptr", ptr);
        c.Method<&Coroutine_Finalize>("protected override void Finalize()");
    }
    {
        auto c = builder.Class<WaitForSeconds_t>("public sealed class KestuEngine.WaitForSeconds : YieldInstruction");
        VURDEL_FIELD("internal float m_Seconds", seconds);
        c.Method<&WaitForSeconds_ctor>("public .ctor(float seconds)");
    }
    builder.Class("public sealed class KestuEngine.WaitForFixedUpdate : YieldInstruction");
    builder.Class("public sealed class KestuEngine.WaitForEndOfFrame : YieldInstruction");
    {
        auto c = builder.Class<NativePointer_t>("public class KestuEngine.AsyncOperation : YieldInstruction");
        VURDEL_FIELD("internal IntPtr m_Ptr", ptr);
    }
    builder.Class("internal class KestuEngine.SetupCoroutine")
        .Method<&SetupCoroutine_InvokeMoveNext>("public static void InvokeMoveNext(IEnumerator enumerator, IntPtr returnValueAddress)")
        .Method<&SetupCoroutine_InvokeMember>("public static object InvokeMember(object behaviour, string name, object variable)");
    builder.Class("public static class KestuEngine.StackTraceUtility")
        .Method<&StackTraceUtility_ExtractStringFromExceptionInternal>(
            "internal static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)");
    builder.Class("internal class KestuEngine.AttributeHelperEngine")
        .Method<&AttributeHelperEngine_GetDefaultExecutionOrderFor>("public static int GetDefaultExecutionOrderFor(Type type)")
        .Method<&AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion>(
            "public static Type GetParentTypeDisallowingMultipleInclusion(Type type)")
        .Method<&AttributeHelperEngine_GetRequiredComponents>("public static Type[] GetRequiredComponents(Type type)");


    // The value types and wrapper classes that script fields hold, and the
    // attributes and interface of their serialization.
    builder.Class("public struct KestuEngine.Vector2").Field("public float x").Field("public float y");
    builder.Class("public struct KestuEngine.Vector3").Field("public float x").Field("public float y").Field("public float z");
    builder.Class("public struct KestuEngine.Vector4").Field("public float x").Field("public float y").Field("public float z").Field("public float w");
    builder.Class("public struct KestuEngine.Quaternion").Field("public float x").Field("public float y").Field("public float z").Field("public float w");
    builder.Class("public struct KestuEngine.Color").Field("public float r").Field("public float g").Field("public float b").Field("public float a");
    builder.Class("public struct KestuEngine.Color32").Field("public byte r").Field("public byte g").Field("public byte b").Field("public byte a");
    builder.Class("public struct KestuEngine.Bounds").Field("private Vector3 m_Center").Field("private Vector3 m_Extents");
    builder.Class("public struct KestuEngine.Rect")
        .Field("private float m_XMin")
        .Field("private float m_YMin")
        .Field("private float m_Width")
        .Field("private float m_Height");
    {
        auto matrix = builder.Class("public struct KestuEngine.Matrix4x4");
        for (const char* element : {"m00", "m10", "m20", "m30", "m01", "m11", "m21", "m31", "m02", "m12", "m22", "m32", "m03", "m13", "m23", "m33"})
            matrix.Field(MatrixFieldSignature(element));
    }
    builder.Class("public struct KestuEngine.LayerMask").Field("private int m_Mask");
    builder.Class("public struct KestuEngine.PropertyName").Field("internal int id");
    builder.Class("public sealed class KestuEngine.AnimationCurve").Field("internal IntPtr m_Ptr").Method<&AnimationCurve_ctor>("public .ctor()");
    builder.Class("public class KestuEngine.Gradient").Field("internal IntPtr m_Ptr").Method<&Gradient_ctor>("public .ctor()");
    builder.Class("public class KestuEngine.RectOffset").Field("internal IntPtr m_Ptr").Method<&RectOffset_ctor>("public .ctor()");
    builder.Class("public sealed class KestuEngine.SerializeField : Attribute");
    builder.Class("public sealed class KestuEngine.SerializePrivateVariables : Attribute");
    builder.Class("public interface KestuEngine.ISerializationCallbackReceiver")
        .Method("void OnBeforeSerialize()")
        .Method("void OnAfterDeserialize()");

    std::string error;
    VurdelImage* image = builder.Build(&error);
    if (image == nullptr)
    {
        std::fprintf(stderr, "the test engine image did not build: %s\n", error.c_str());
        std::abort();
    }
    TestEngineImage built{};
    built.image = image;
    built.object = ClassNamed(image, "Object");
    built.component = ClassNamed(image, "Component");
    built.behaviour = ClassNamed(image, "Behaviour");
    built.transform = ClassNamed(image, "Transform");
    built.gameObject = ClassNamed(image, "GameObject");
    built.vurdelBehaviour = ClassNamed(image, "VurdelBehaviour");
    built.scriptableObject = ClassNamed(image, "ScriptableObject");
    built.coroutine = ClassNamed(image, "Coroutine");
    built.waitForSeconds = ClassNamed(image, "WaitForSeconds");
    built.waitForFixedUpdate = ClassNamed(image, "WaitForFixedUpdate");
    built.waitForEndOfFrame = ClassNamed(image, "WaitForEndOfFrame");
    built.asyncOperation = ClassNamed(image, "AsyncOperation");
    built.renderTexture = ClassNamed(image, "RenderTexture");
    built.rpc = ClassNamed(image, "RPC");
    return built;
}
}

void FreeTestEngineRecords()
{
    for (const MadeRecord& made : MadeRecords())
        made.destroy(made.record);
    MadeRecords().clear();
}

const TestEngineImage& GetTestEngineImage()
{
    static const TestEngineImage image = [] {
        TestEngineImage built = Build();
        LoadImagesAndTables(built.image);
        return built;
    }();
    return image;
}

void AddTestScriptImage(ScriptingImagePtr image)
{
    const TestEngineImage& engine = GetTestEngineImage();
    ScriptImages().push_back(image);
    LoadImagesAndTables(engine.image);
}

void SetTestDefaultExecutionOrder(ScriptingClassPtr klass, int32_t order)
{
    ExecutionOrders()[klass] = order;
}

std::vector<std::string>& InvokeMemberCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

ScriptingObjectPtr NewWaitForSeconds(float seconds)
{
    ScriptingObjectPtr wait = ScriptingObjectNew(GetTestEngineImage().waitForSeconds);
    reinterpret_cast<WaitForSeconds_t*>(wait)->seconds = seconds;
    return wait;
}

ScriptingObjectPtr NewWaitForFixedUpdate() { return ScriptingObjectNew(GetTestEngineImage().waitForFixedUpdate); }
ScriptingObjectPtr NewWaitForEndOfFrame() { return ScriptingObjectNew(GetTestEngineImage().waitForEndOfFrame); }

ScriptingObjectPtr NewAsyncOperationObject(void* operation)
{
    ScriptingObjectPtr managed = ScriptingObjectNew(GetTestEngineImage().asyncOperation);
    reinterpret_cast<NativePointer_t*>(managed)->ptr = operation;
    return managed;
}
