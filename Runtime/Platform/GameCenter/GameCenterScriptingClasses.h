#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingClassTableEntries.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The game service's managed classes: GameCenterPlatform with the methods
// that receive results, and the value types results are handed over in.
// Built on first use and again whenever the scripting classes are set up;
// freed when the runtime drops its class caches, and built by the next use.
// Main thread or an attached one.
#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_MEMBER
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_MEMBER
struct GameCenterScriptingClasses
{
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.inc"
};
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD

GameCenterScriptingClasses& GetGameCenterScriptingClasses();

// The managed value types, field for field (sequential layout). Strings stay
// null where the service gives no text.
struct GcScoreData
{
    ScriptingStringPtr category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;  // whole seconds since 1970
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

struct GcAchievementData
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;  // whole seconds since 1970
};

struct GcAchievementDescriptionData
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image;  // always null: the image follows on its own
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GcUserProfileData
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image;
};
