#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

struct VurdelMethod;

// What the recording stand-ins of the internal calls heard, one line per
// call in the stand-in's own words ("SetFloatImpl 17 0.5").
std::vector<std::string>& Recorded();

// What the stand-ins answer, set by a test before it calls.
struct StandInAnswers
{
    bool fontDynamic = true;
    int32_t characterCount = 0;
    uint32_t populateErrors = 0;
    bool meshReadable = true;
    bool meshHasChannel = true;
    int32_t subMeshCount = 1;
    VurdelObject* created = nullptr;  // what the object factories answer; the test keeps it
};
StandInAnswers& Answers();

// Registers every stand-in once, before the first call binds a wrapper.
class RecordedCallsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override
    {
        Recorded().clear();
        Answers() = StandInAnswers{};
    }
    void TearDown() override
    {
        for (VurdelGCHandle handle : m_Kept)
            vurdel_gchandle_free(handle);
    }
    // The collector does not scan the fixture: what it holds is kept alive
    // through a strong handle until the test ends.
    template <typename T>
    T* Keep(T* object)
    {
        m_Kept.push_back(vurdel_gchandle_new(reinterpret_cast<VurdelObject*>(object), false));
        return object;
    }

private:
    std::vector<VurdelGCHandle> m_Kept;
};

// A method of the class by name and parameter count, run through the
// runtime as a script would call it; a managed exception propagates.
VurdelObject* InvokeMethod(VurdelClass* klass, const char* name, int32_t parameterCount, void* self, std::vector<void*> arguments,
                           int32_t parameter = -1, const char* parameterClassName = nullptr);

// The overload whose parameters' classes have these names ("Vector3",
// "Single", "RaycastHit" for out RaycastHit), run as InvokeMethod does.
VurdelObject* InvokeOverload(VurdelClass* klass, const char* name, const std::vector<std::string>& parameterClasses, void* self, std::vector<void*> arguments);

// A class of the compiled-in "KestuEngine.dll" by namespace and name.
VurdelClass* EngineClass(const char* namespaze, const char* name);

inline std::string Text(VurdelString* string) { return string != nullptr ? vurdel::ToUTF8(string) : std::string("(null)"); }
