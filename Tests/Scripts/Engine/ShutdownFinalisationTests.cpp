#include <cstdlib>
#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

namespace
{
// Script classes whose instances own an engine record behind their first field,
// freed by their finaliser.
constexpr const char* kOwningWrappers[] = {"RectOffset", "Gradient", "AnimationCurve", "TextGenerator"};

const VurdelMethod* ParameterlessConstructor(VurdelClass* klass)
{
    void* iterator = nullptr;
    while (const VurdelMethod* method = vurdel_class_get_methods(klass, &iterator))
        if (std::strcmp(vurdel_method_get_name(method), ".ctor") == 0 && vurdel_method_get_param_count(method) == 0)
            return method;
    return nullptr;
}

void* const& OwnedRecord(VurdelObject* wrapper)
{
    return *reinterpret_cast<void* const*>(reinterpret_cast<const char*>(wrapper) + sizeof(VurdelObject));
}

using ScriptWrappersDeathTest = ScriptEngineTest;

// A wrapper a static or a handle still holds when the runtime shuts down is
// never collected; its record must go back all the same. Shutting the runtime
// down ends the managed world, so each case runs in a child process.
TEST_F(ScriptWrappersDeathTest, ShuttingDownFreesTheRecordsOfWrappersStillHeld)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : kOwningWrappers)
    {
        EXPECT_EXIT(
            {
                VurdelImage* image = vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"));
                VurdelClass* klass = vurdel_class_from_name(image, "KestuEngine", name);
                const VurdelMethod* constructor = klass != nullptr ? ParameterlessConstructor(klass) : nullptr;
                if (constructor == nullptr)
                    std::exit(2);
                VurdelObject* wrapper = vurdel_object_new(klass);
                VurdelException* exception = nullptr;
                vurdel_runtime_invoke(constructor, wrapper, nullptr, &exception);
                const VurdelGCHandle held = vurdel_gchandle_new(wrapper, false);
                if (exception != nullptr || OwnedRecord(wrapper) == nullptr)
                    std::exit(3);
                vurdel_shutdown();
                const bool freed = OwnedRecord(wrapper) == nullptr;
                vurdel_gchandle_free(held);
                std::exit(freed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << name;
    }
}
}
