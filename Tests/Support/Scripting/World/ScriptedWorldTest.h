#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

// The scripting manager of the tests, with its native-type map, made once
// (its destruction would unload the script images) and put in its slot:
// what managed wrappers of native objects need. Load the images first.
void UseTestScriptingManager();

// Each case runs with a scripting manager (with its native-type map, made
// once: its destruction would unload the script images), a time manager on
// a clock the case moves, a delayed-call manager and a tag manager with the
// built-in tags; the case's game objects are destroyed afterwards.
class ScriptedWorldTest : public DataFolderTest
{
protected:
    // The subclass loads its engine and script images before this runs, as
    // the scripting manager's type map is built from them:
    //   Suite() : ScriptedWorldTest((LoadImages(), kImagesLoaded)) ...
    enum ImagesLoaded
    {
        kImagesLoaded
    };
    explicit ScriptedWorldTest(ImagesLoaded);
    ~ScriptedWorldTest() override;
    void TearDown() override;

    // One frame of the player loop's passes that scripts reach.
    void RunFrame(double seconds = 0.02);
    // Where the frame would render, before its end-of-frame calls.
    virtual void Rendering() {}
    // Each fixed step's engine work after the fixed behaviours (physics).
    virtual void FixedStep() {}

    GameObject& MakeGameObject(const char* name, GameObject* parent = nullptr, bool active = true);
    void Keep(Object& object) { m_Kept.push_back(object.GetInstanceID()); }

    TimeManager& time;
    DelayedCallManager& calls;
    TagManager& tags;
    CapturedLog log;
    double now = 100.0;

private:
    std::vector<InstanceID> m_Kept;
};
