/*
 * Sets up the script images and class tables that script tests run against. GetTestEngineImage
 * does it once: it registers the internal calls, opens the linked engine image, builds an extras
 * image with further classes, then loads both and fills the tables. AddTestScriptImage adds a
 * test's own image and runs the load again. Some table entries are pointed at wrappers from the
 * extras image, which record reflection calls and answer attribute queries from orders the tests
 * set. The image list, the orders and the recorded calls are shared by the whole process.
 */
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/Time.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Scripting/MissingEngineEntries.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Lays a pointer directly after the object header, so it reaches a managed object's first field.
// Use it only on classes whose first field is the native pointer.
struct NativePointer_t : VurdelObject
{
    void* ptr;
};

// The native layout of the managed struct declared in Build. It has no object header, being a
// value type.
struct NetworkMessageInfo_t
{
    double timestamp;
};

// Orders by script class; a class without an entry counts as 0. A static inside the function is
// made on first use, so callers don't depend on the order of static initialisation.
std::map<ScriptingClassPtr, int32_t>& ExecutionOrders()
{
    static std::map<ScriptingClassPtr, int32_t> orders;
    return orders;
}

// The images added by tests, in the order they were added. LoadImagesAndTables lists them after
// the engine and extras images.
std::vector<ScriptingImagePtr>& ScriptImages()
{
    static std::vector<ScriptingImagePtr> images;
    return images;
}

// ---- The wrapper classes: their constructors make the native record

struct MadeRecord
{
    void* record;
    // Deletes the record as its own type, which the void pointer no longer tells.
    void (*destroy)(void*);
};

std::vector<MadeRecord>& MadeRecords()
{
    static std::vector<MadeRecord> records;
    return records;
}

// Makes the native record for a managed object, stores it as the object's cached pointer and notes
// how to delete it. The lambda captures nothing, so it turns into a plain function pointer while
// still knowing Record. The list owns the record, not the managed object.
template <class Record, class... Arguments>
void MakeRecord(VurdelObject* self, Arguments... arguments)
{
    Record* record = KESTU_NEW(Record, kMemDefault)(arguments...);
    ScriptingObjectSetCachedPtr(self, record);
    MadeRecords().push_back(MadeRecord{record, [](void* made) { KESTU_DELETE(static_cast<Record*>(made), kMemDefault); }});
}

void Gradient_ctor(VurdelObject* self) { MakeRecord<Gradient>(self); }

// The engine curves of the scripts' AnimationCurve objects, kept reachable
// for the leak check: objects that outlive the cases are never finalised.
// Finalisers run on their own thread.
struct LiveCurves
{
    std::mutex mutex;
    std::set<void*> curves;
};
// Never destroyed: the leak check runs after the static destructors.
LiveCurves& Curves()
{
    static LiveCurves* curves = new LiveCurves;
    return *curves;
}
void TrackedCurveInit(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    // Init runs first, as the cached pointer read below is the curve it makes.
    AnimationCurveBindings::Init(self, keys);
    std::lock_guard<std::mutex> lock(Curves().mutex);
    Curves().curves.insert(ScriptingObjectGetCachedPtr(self));
}
void TrackedCurveCleanup(ScriptingObjectPtr self)
{
    {
        std::lock_guard<std::mutex> lock(Curves().mutex);
        // Taken out before Cleanup frees the curve. The other way round, another thread could get
        // the same address for a new curve and this would erase the new entry.
        Curves().curves.erase(ScriptingObjectGetCachedPtr(self));
    }
    AnimationCurveBindings::Cleanup(self);
}

// Turns a reflection argument into text for the call list: null, a string's own text, a number, or
// else the class name. Floats go through std::to_string, so 1.5 becomes 1.500000.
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

// Records native code's reflection calls, then makes them through the
// engine's SetupCoroutine.InvokeMember.
VurdelObject* RecordingSetupCoroutine_InvokeMember(VurdelObject* behaviour, VurdelString* name, VurdelObject* variable)
{
    VURDEL_METHOD_FRAME(RecordingSetupCoroutine_InvokeMember);
    // Calling Move with a boxed 3 is recorded as Move(3), and with no argument as Move(null). It
    // is recorded before the call, so it stays in the list if the call throws.
    InvokeMemberCalls().push_back(vurdel::ToUTF8(name) + "(" + DescribeArgument(variable) + ")");
    // Looked up in the engine image by name and not taken from the class table, whose entry leads
    // back to this wrapper and would recurse without end.
    static const VurdelMethod* invokeMember =
        vurdel::FindMethod(vurdel_class_from_name(GetTestEngineImage().image, "KestuEngine", "SetupCoroutine"), "InvokeMember", 3);
    void* arguments[] = {behaviour, name, variable};
    return vurdel::Invoke(invokeMember, nullptr, arguments);
}

// ---- KestuEngine.StackTraceUtility

// The text of a logged exception: its class name and message.
void StackTraceUtility_ExtractStringFromExceptionInternal(VurdelObject* exception, VurdelString** message, VurdelString** stackTrace)
{
    VurdelException* managed = reinterpret_cast<VurdelException*>(exception);
    // For example, a class named MyException with the message "broken" gives "MyException:
    // broken".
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

// These two answer null for every type, so no order or other setting of a test changes them.
VurdelReflectionType* AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(VurdelReflectionType*) { return nullptr; }
VurdelArray* AttributeHelperEngine_GetRequiredComponents(VurdelReflectionType*) { return nullptr; }

ScriptingClassPtr ClassNamed(VurdelImage* image, const char* name)
{
    return vurdel_class_from_name(image, "KestuEngine", name);
}

// The engine image compiled into the binary with the engine's script classes.
VurdelImage* RealEngineImage()
{
    // Every table and class handle here comes from this image, so without it the process ends at
    // once with a message instead of failing later on a null image.
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll");
    if (assembly == nullptr)
    {
        std::fprintf(stderr, "the binary links no engine image\n");
        std::abort();
    }
    return vurdel_assembly_get_image(assembly);
}

// Native code's reflection calls go through the recording wrapper.
void RecordInvokeMember(ScriptingImagePtr extras)
{
    // Overwrites the entry the table rebuild has just set, so it must be done again after each
    // rebuild.
    GetCoreModuleScriptingClasses().setupCoroutine_InvokeMember =
        ScriptingFindMethod(vurdel_class_from_name(extras, "KestuEngine.Tests", "RecordingSetupCoroutine"), "InvokeMember", 3);
}

// The engine's attribute queries answer from the orders the tests set
// instead of the script classes' attributes.
void AnswerAttributeQueries(ScriptingImagePtr extras)
{
    ScriptingClassPtr helper = vurdel_class_from_name(extras, "KestuEngine.Tests", "RecordingAttributeHelperEngine");
    CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    classes.attributeHelperEngine_GetDefaultExecutionOrderFor = ScriptingFindMethod(helper, "GetDefaultExecutionOrderFor", 1);
    classes.attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion = ScriptingFindMethod(helper, "GetParentTypeDisallowingMultipleInclusion", 1);
    classes.attributeHelperEngine_GetRequiredComponents = ScriptingFindMethod(helper, "GetRequiredComponents", 1);
}

// Runs once for the engine images and again for each added script image. The image list is set
// before the tables are built, and the entries are filled and redirected only after the rebuild,
// which would otherwise undo them. The engine is a parameter because the first run happens while
// GetTestEngineImage is still initialising its static, and calling that function from here would
// enter the initialisation again.
void LoadImagesAndTables(const TestEngineImage& engine)
{
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    images.push_back(engine.image);
    images.push_back(engine.extras);
    for (ScriptingImagePtr image : ScriptImages())
        images.push_back(image);
    SetLoadedScriptingImages(images);
    // The engine image holds only part of the classes the tables name: the
    // reports of the missing ones are not what any test looks at.
    CapturedLog missingClasses;
    BuildCommonScriptingClasses();
    RebuildCoreModuleScriptingClasses();
    GetAnimationModuleScriptingClasses();
    FillMissingCoreModuleEntries(engine.extras);
    RecordInvokeMember(engine.extras);
    AnswerAttributeQueries(engine.extras);
}

// Makes the images and the class handles but loads no tables. Internal calls are registered before
// the engine image is opened, and the extras image is finished before a class is looked up in it.
TestEngineImage Build()
{
    // The engine's classes reach the engine through its internal calls.
    RegisterInternalCallList();
    // Both functions call the engine's own bindings and add only the tracking of the curve.
    RegisterInternalCall("KestuEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&TrackedCurveInit));
    RegisterInternalCall("KestuEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&TrackedCurveCleanup));
    VurdelImage* engine = RealEngineImage();
    // The engine classes the tests need that the engine image does not
    // declare yet, in the engine's namespace, resolving against its classes.
    vurdel::ImageBuilder builder("Assembly - EngineTestExtras.dll", "KestuEngine");
    // Declared without members, for code that only needs to find a class of this name.
    builder.Class("public sealed class KestuEngine.BitStream");
    {
        auto c = builder.Class<NetworkMessageInfo_t>("public struct KestuEngine.NetworkMessageInfo");
        VURDEL_FIELD("private double m_TimeStamp", timestamp);
    }
    builder.Class("public sealed class KestuEngine.RPC : Attribute");
    builder.Class("public sealed class KestuEngine.ImageEffectOpaque : Attribute");
    builder.Class("public sealed class KestuEngine.ImageEffectTransformsToLDR : Attribute");
    builder.Class("public class KestuEngine.Collision");
    // The three parameters matter: RecordInvokeMember finds the method by its name and parameter
    // count.
    builder.Class("internal class KestuEngine.Tests.RecordingSetupCoroutine")
        .Method<&RecordingSetupCoroutine_InvokeMember>("public static object InvokeMember(object behaviour, string name, object variable)");
    builder.Class("public static class KestuEngine.StackTraceUtility")
        .Method<&StackTraceUtility_ExtractStringFromExceptionInternal>(
            "internal static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)");
    builder.Class("internal class KestuEngine.Tests.RecordingAttributeHelperEngine")
        .Method<&AttributeHelperEngine_GetDefaultExecutionOrderFor>("public static int GetDefaultExecutionOrderFor(Type type)")
        .Method<&AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion>(
            "public static Type GetParentTypeDisallowingMultipleInclusion(Type type)")
        .Method<&AttributeHelperEngine_GetRequiredComponents>("public static Type[] GetRequiredComponents(Type type)");

    // The value types and wrapper classes that script fields hold.
    builder.Class("public struct KestuEngine.Bounds").Field("private Vector3 m_Center").Field("private Vector3 m_Extents");
    builder.Class("public struct KestuEngine.PropertyName").Field("internal int id");
    // A script's new Gradient() runs Gradient_ctor, which makes the native gradient that
    // FreeTestEngineRecords later deletes.
    builder.Class("public class KestuEngine.Gradient").Field("internal IntPtr m_Ptr").Method<&Gradient_ctor>("public .ctor()");

    VurdelImage* extras = BuildTestImageOrAbort(builder, "the engine test extras");
    // Zeroed first, so a member not set below is null and not garbage.
    TestEngineImage built{};
    built.image = engine;
    built.extras = extras;
    built.object = ClassNamed(engine, "Object");
    built.component = ClassNamed(engine, "Component");
    built.behaviour = ClassNamed(engine, "Behaviour");
    built.transform = ClassNamed(engine, "Transform");
    built.gameObject = ClassNamed(engine, "GameObject");
    built.vurdelBehaviour = ClassNamed(engine, "VurdelBehaviour");
    built.scriptableObject = ClassNamed(engine, "ScriptableObject");
    built.coroutine = ClassNamed(engine, "Coroutine");
    built.waitForSeconds = ClassNamed(engine, "WaitForSeconds");
    built.waitForFixedUpdate = ClassNamed(engine, "WaitForFixedUpdate");
    built.waitForEndOfFrame = ClassNamed(engine, "WaitForEndOfFrame");
    built.asyncOperation = ClassNamed(engine, "AsyncOperation");
    built.renderTexture = ClassNamed(engine, "RenderTexture");
    // The one handle taken from the extras image, where the class is declared above.
    built.rpc = ClassNamed(extras, "RPC");
    return built;
}
}

// Deletes the native records made by wrapper constructors. Managed objects keep their cached
// pointers to them, so call it only when no script object will use its record again. A second call
// finds an empty list and does nothing.
void FreeTestEngineRecords()
{
    for (const MadeRecord& made : MadeRecords())
        made.destroy(made.record);
    MadeRecords().clear();
}

const TestEngineImage& GetTestEngineImage()
{
    // The lambda runs on the first call only; later calls return the same handles, also after
    // script images have been added.
    static const TestEngineImage image = [] {
        TestEngineImage built = Build();
        LoadImagesAndTables(built);
        return built;
    }();
    return image;
}

void AddTestScriptImage(ScriptingImagePtr image)
{
    // Fetched before the image is listed, so a first-time build loads the engine images alone and
    // the load below brings in the new one. Images are never taken off the list, and adding one
    // twice lists it twice.
    const TestEngineImage& engine = GetTestEngineImage();
    ScriptImages().push_back(image);
    LoadImagesAndTables(engine);
}

void SetTestDefaultExecutionOrder(ScriptingClassPtr klass, int32_t order)
{
    // A later order for the same class replaces the earlier one, and it stays set for later cases
    // in the same process.
    ExecutionOrders()[klass] = order;
}

// Returned by reference so that a test can clear the list before the calls it wants to look at;
// nothing here clears it.
std::vector<std::string>& InvokeMemberCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

ScriptingObjectPtr NewWaitForSeconds(float seconds)
{
    // The object is created first and its constructor then called directly, as that is what stores
    // the seconds.
    ScriptingObjectPtr wait = ScriptingObjectNew(GetTestEngineImage().waitForSeconds);
    KestuEngine::WaitForSeconds_ctor(reinterpret_cast<KestuEngine::WaitForSeconds_t*>(wait), seconds);
    return wait;
}

// These two waits take no values, so the bare object is enough and no constructor is called.
ScriptingObjectPtr NewWaitForFixedUpdate() { return ScriptingObjectNew(GetTestEngineImage().waitForFixedUpdate); }
ScriptingObjectPtr NewWaitForEndOfFrame() { return ScriptingObjectNew(GetTestEngineImage().waitForEndOfFrame); }

ScriptingObjectPtr NewAsyncOperationObject(void* operation)
{
    ScriptingObjectPtr managed = ScriptingObjectNew(GetTestEngineImage().asyncOperation);
    // Stores the caller's pointer as it is. It isn't added to the made records, so
    // FreeTestEngineRecords leaves the operation alone and its owner must keep it alive while the
    // object is in use.
    reinterpret_cast<NativePointer_t*>(managed)->ptr = operation;
    return managed;
}
