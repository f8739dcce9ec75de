#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Scripts/Engine/PlayableHandles.h"

// What the recording stand-ins heard, one line per call in the stand-in's
// own words ("SetFireDate 1.5").
std::vector<std::string>& Heard();

// What the stand-ins answer, set by a test before it calls.
struct PeripheryAnswers
{
    double fireDate = 0.0;
    bool graphCreates = true;
    KestuEngine::PlayableHandle_t createdPlayable{reinterpret_cast<void*>(0x5000), 3};
    KestuEngine::PlayableOutputHandle_t createdOutput{reinterpret_cast<void*>(0x6000), 4};
    bool outputValid = true;
    VurdelReflectionType* outputType = nullptr;
    bool playableValid = true;
};
PeripheryAnswers& Answers();

// Registers every stand-in once; each case starts with nothing heard, the
// default answers and no player-connection instance.
class PeripheryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // The collector does not scan the fixture: kept through a strong handle
    // until the case ends.
    template <typename T>
    T* Keep(T* object)
    {
        m_Kept.push_back(vurdel_gchandle_new(reinterpret_cast<VurdelObject*>(object), false));
        return object;
    }
    // The lines heard that start with the prefix.
    static std::vector<std::string> HeardStarting(const std::string& prefix);

private:
    std::vector<VurdelGCHandle> m_Kept;
};

// A class of the engine image.
VurdelClass* EngineClass(const char* namespaze, const char* name);
// A method of the class by name and parameter count, run through the
// runtime as a script would call it; a managed exception propagates.
VurdelObject* InvokeMethod(VurdelClass* klass, const char* name, int32_t parameterCount, void* self, std::vector<void*> arguments);
std::string Text(VurdelString* string);
