#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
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
    std::string error;
    VurdelImage* image = builder.Build(&error);
    if (image == nullptr)
    {
        std::fprintf(stderr, "the binding test image did not build: %s\n", error.c_str());
        std::abort();
    }
    AddTestScriptImage(image);
    BindingTestImage built{};
    built.image = image;
    built.mover = vurdel_class_from_name(image, "Game", "Mover");
    built.steps = vurdel_class_from_name(image, "Game", "Steps");
    built.holder = vurdel_class_from_name(image, "Tests", "Holder");
    built.keyframe = vurdel_class_from_name(image, "Tests", "Keyframe");
    return built;
}

VurdelManager& ScriptingManagerForTests()
{
    // Made once: its destruction would unload the script images.
    static VurdelManager* manager = [] {
        VurdelManager* made = NewTestObject<VurdelManager>();
        made->RebuildNativeTypeMap();
        return made;
    }();
    SetGameManager(kManagerSlotVurdelManager, manager);
    return *manager;
}

TimeManager& MakeTime()
{
    TimeManager& time = *NewTestObject<TimeManager>();
    time.Reset();
    time.AwakeAfterLoad(0);
    time.ResetTime();
    return time;
}

TagManager& MakeTags()
{
    TagManager& tags = *NewTestObject<TagManager>();
    tags.ResetToDefaults();
    return tags;
}
}

const BindingTestImage& GetBindingTestImage()
{
    static const BindingTestImage image = Build();
    return image;
}

BindingTest::BindingTest()
    : image(GetBindingTestImage()), time(MakeTime()), calls(*NewTestObject<DelayedCallManager>()), tags(MakeTags())
{
    ScriptingManagerForTests();
    SetStartupClockSource([](void* self) { return static_cast<BindingTest*>(self)->now; }, this);
    SetGameManager(kManagerSlotTimeManager, &time);
    SetGameManager(kManagerSlotDelayedCallManager, &calls);
    SetGameManager(kManagerSlotTagManager, &tags);
    RunFrame(0.0);
    RunFrame(0.0);
    log.Clear();
}

void BindingTest::TearDown()
{
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    }
    DataFolderTest::TearDown();
    calls.ClearAll();
    ProcessReleasedCoroutines();
}

BindingTest::~BindingTest()
{
    SetGameManager(kManagerSlotTagManager, nullptr);
    SetGameManager(kManagerSlotDelayedCallManager, nullptr);
    SetGameManager(kManagerSlotTimeManager, nullptr);
    Object::DestroyObjectImmediately(&tags);
    Object::DestroyObjectImmediately(&calls);
    Object::DestroyObjectImmediately(&time);
    SetStartupClockSource(nullptr, nullptr);
}

void BindingTest::RunFrame(double seconds)
{
    now += seconds;
    time.Update();
    calls.Update(kDelayedCallFrameStart);
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        calls.Update(kDelayedCallFixedStep);
    }
    GetBehaviourManager().Update();
    calls.Update(kDelayedCallFrameStep);
    GetLateBehaviourManager().Update();
    calls.Update(kDelayedCallFrameStep);
    calls.Update(kDelayedCallFrameEnd);
}

GameObject& BindingTest::MakeGameObject(const char* name, GameObject* parent, bool active)
{
    GameObject* gameObject = CreateGameObject(name, active, 0, {"Transform"});
    Keep(*gameObject);
    if (parent != nullptr)
        gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
    return *gameObject;
}

VurdelBehaviour& BindingTest::AddMover(GameObject& gameObject)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, image.mover));
    if (behaviour == nullptr)
    {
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
    return ScriptingObjectNew(GetBindingTestImage().holder);
}
