#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The image "ConverterTests.dll": wrapper classes whose first instance field
// (byte 16) points to their native record, created by their parameterless
// constructors as the engine's Init calls do, and the classes the array walk
// is tried on. Built on first use, on the main thread. The records are freed
// when the suite ends.
struct ConverterTestClasses
{
    ScriptingClassPtr animationCurve; // KestuEngine.AnimationCurve
    ScriptingClassPtr gradient;       // KestuEngine.Gradient
    ScriptingClassPtr rectOffset;     // KestuEngine.RectOffset
    ScriptingClassPtr guiStyle;       // KestuEngine.GUIStyle
    ScriptingClassPtr engineObject;   // KestuEngine.Object: the native object's address at byte 16
    ScriptingClassPtr unbacked;       // a wrapper whose constructor makes no record
    ScriptingClassPtr throwing;       // a RectOffset wrapper whose constructor throws after making its record
    ScriptingClassPtr uncreatable;    // a wrapper whose static constructor throws: no object can be made
    ScriptingClassPtr triple;         // a struct of three int32 "a", "b", "c"
    ScriptingClassPtr node;           // a reference class with one int32 "value"
    ScriptingClassPtr string;         // System.String
};

const ConverterTestClasses& GetConverterTestClasses();
inline const ConverterTestClasses& Classes() { return GetConverterTestClasses(); }
// Constructors of Node run so far.
int GetNodeConstructions();
