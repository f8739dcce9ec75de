#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/Scripting/Behaviours/TestScripts.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

// Each case runs with the test engine and script images loaded, a scripting
// manager in slot 5 (one for the whole binary, with its native-type map), a
// time manager on a clock the case moves, a delayed-call manager and a data
// folder of its own; the scripts' records and actions start empty, and every
// object the case made or read is destroyed afterwards.
class BehaviourTest : public DataFolderTest
{
protected:
    BehaviourTest();
    ~BehaviourTest() override;
    void TearDown() override;

    // One frame in the player loop's order: the clock moves on, the
    // start-up pass, the fixed steps (FixedUpdate, then the fixed pass),
    // Update, the frame pass, LateUpdate, the frame pass again, the
    // end-of-frame pass.
    void RunFrame(double seconds = 0.02);
    void RunFrames(int count, double seconds = 0.02);

    GameObject& MakeGameObject(const char* name, bool active = true);
    // Added as AddComponent adds a script: the behaviour gets the class and
    // awakes. The pointer form answers null when the script's own calls
    // destroyed it.
    VurdelBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass);
    VurdelBehaviour* AddScriptOrNull(GameObject& gameObject, ScriptingClassPtr klass);
    // A script asset of the class, listed with the scripting manager.
    VurdelScript& MakeScript(ScriptingClassPtr klass);
    // The object is destroyed after the case (unless it is gone already).
    void Keep(Object& object) { m_Kept.push_back(object.GetInstanceID()); }

    const TestScripts& scripts;
    TimeManager& time;
    DelayedCallManager& calls;
    CapturedLog log;
    double now = 100.0;

private:
    std::vector<InstanceID> m_Kept;
};

// The log entries of the mode (kLogModeError, kLogModeWarning ...) whose
// message contains the text.
size_t CountLogged(const CapturedLog& log, uint32_t mode, const std::string& text);
