#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Tests/Support/TemporaryFolder.h"

// One call the managed side received: the method, its arguments as text
// ("1", "\"text\"", "null", "cb#3" for a callback object, "texture 76x76",
// "scores[...]", ...), the thread it ran on and the test's frame number.
struct RecordedCall
{
    std::string method;
    std::vector<std::string> arguments;
    std::string thread;
    int frame;

    std::string Text() const;  // method(arg, arg)
};

// The name of the thread the tests run on.
std::string MainThreadName();

// The service over a document in a fresh folder with completions held until
// Drain, the clock fixed, the managed classes loaded and the recording
// cleared. Main thread.
class GameCenterTest : public ::testing::Test
{
protected:
    static constexpr double kNow = 1700000000.0;

    GameCenterTest();
    ~GameCenterTest() override;

    // Writes the document and reads it into the service again.
    void UseDocument(const std::string& json);
    std::string StorePath() const { return folder.Join("service.json"); }

    // Runs every held completion (and those they post) on the service thread.
    int Drain();
    // One frame's game-service step, then the frame number advances.
    void RunFrame();
    // Frames until no result waits; returns how many ran.
    int RunFramesUntilIdle();

    // A managed callback object that prints as cb#tag.
    ScriptingObjectPtr NewCallback(int tag);
    // A managed GcLeaderboard.
    ScriptingObjectPtr NewGcLeaderboard();
    ScriptingArrayPtr NewStringArray(const std::vector<std::string>& texts);

    std::vector<RecordedCall> Calls() const;
    // Text() of each call.
    std::vector<std::string> CallTexts() const;
    void ClearCalls();
    // The managed method of the name throws after recording its call.
    void SetThrowingMethod(const std::string& method);

    // The frame number calls are recorded under.
    int Frame() const;

    TemporaryFolder folder;
};
