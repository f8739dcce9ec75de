#include "Tests/Runtime/Scripting/Converters/ConverterTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// Every record a wrapper constructor made, freed when the suite ends: the
// objects that point to them are never finalised before the process exits.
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
void MakeRecord(VurdelObject* self, MemoryLabel label, Arguments... arguments)
{
    Record* record = KESTU_NEW(Record, label)(arguments...);
    ScriptingObjectSetCachedPtr(self, record);
    MadeRecords().push_back(MadeRecord{record, [](void* made) { KESTU_DELETE(static_cast<Record*>(made), kMemDefault); }});
}

class RecordCleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        for (const MadeRecord& made : MadeRecords())
            made.destroy(made.record);
        MadeRecords().clear();
    }
};
const ::testing::Environment* const s_RecordCleanup = ::testing::AddGlobalTestEnvironment(new RecordCleanup);

const VurdelType* TypeOf(VurdelClass* klass) { return vurdel_class_get_type(klass); }

void InitAnimationCurve(VurdelObject* self) { MakeRecord<AnimationCurve>(self, kMemDefault, kMemDynamicArray); }
void InitGradient(VurdelObject* self) { MakeRecord<Gradient>(self, kMemDefault); }
void InitRectOffset(VurdelObject* self) { MakeRecord<RectOffset>(self, kMemDefault); }
void InitGUIStyle(VurdelObject* self) { MakeRecord<GUIStyle>(self, kMemDefault); }
void InitNothing(VurdelObject*) {}
int s_NodeConstructions = 0;
void InitNode(VurdelObject*) { ++s_NodeConstructions; }
void InitRectOffsetThenThrow(VurdelObject* self)
{
    InitRectOffset(self);
    vurdel::RaiseInvalidOperation("constructor failed");
}
void FailingStaticConstructor() { vurdel::RaiseInvalidOperation("class failed"); }

VurdelClass* Wrapper(VurdelImage* image, const char* name, void (*constructor)(VurdelObject*))
{
    vurdel::ClassBuilder builder(image, "KestuEngine", name);
    builder.Field("m_Ptr", TypeOf(vurdel::Corlib().intPtr));
    if (constructor != nullptr)
        builder.Method(vurdel::InstanceMethod(".ctor", constructor, nullptr, {}));
    return builder.Build();
}

ConverterTestClasses Build()
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelImage* image = vurdel::CreateImage("ConverterTests.dll");
    ConverterTestClasses c{};
    c.animationCurve = Wrapper(image, "AnimationCurve", &InitAnimationCurve);
    c.gradient = Wrapper(image, "Gradient", &InitGradient);
    c.rectOffset = Wrapper(image, "RectOffset", &InitRectOffset);
    c.guiStyle = Wrapper(image, "GUIStyle", &InitGUIStyle);
    c.engineObject = Wrapper(image, "Object", nullptr);
    c.unbacked = Wrapper(image, "Unbacked", &InitNothing);
    c.throwing = Wrapper(image, "ThrowingRectOffset", &InitRectOffsetThenThrow);

    vurdel::ClassBuilder uncreatable(image, "KestuEngine", "Uncreatable");
    c.uncreatable = uncreatable.Field("m_Ptr", TypeOf(corlib.intPtr))
                        .Method(vurdel::StaticMethod(".cctor", &FailingStaticConstructor, nullptr, {}))
                        .Build();

    vurdel::ClassBuilder triple(image, "KestuEngine.Tests", "Triple");
    c.triple = triple.ValueType()
                   .Field("a", TypeOf(corlib.int32))
                   .Field("b", TypeOf(corlib.int32))
                   .Field("c", TypeOf(corlib.int32))
                   .Build();

    vurdel::ClassBuilder node(image, "KestuEngine.Tests", "Node");
    c.node = node.Field("value", TypeOf(corlib.int32)).Method(vurdel::InstanceMethod(".ctor", &InitNode, nullptr, {})).Build();
    c.string = corlib.string;
    return c;
}
} // namespace

const ConverterTestClasses& GetConverterTestClasses()
{
    static const ConverterTestClasses classes = Build();
    return classes;
}

int GetNodeConstructions()
{
    return s_NodeConstructions;
}
