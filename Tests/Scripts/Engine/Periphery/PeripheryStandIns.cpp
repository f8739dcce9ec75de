/*
 * Replaces the engine's native calls with small functions that write a line to a shared log and
 * answer from a shared settings object. The suite set-up registers them by name, after which
 * script code reaches them as it would the engine. Each test sets Answers(), calls a script method
 * and then reads Heard(). Both are process-wide, so the fixture resets them before every case,
 * together with the cached player connection. The helpers at the end look up engine classes and
 * run managed methods by name.
 */
#include "Tests/Scripts/Engine/Periphery/PeripheryStandIns.h"

#include <sstream>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/Network.h"
#include "Scripts/Engine/PlayerConnection.h"
#include "Scripts/Engine/ScriptSupport.h"

using namespace KestuEngine;

// The list lives in a function-local static, so it is built on first use and callers get a
// reference they can read, compare or clear in place.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> lines;
    return lines;
}

PeripheryAnswers& Answers()
{
    static PeripheryAnswers answers;
    return answers;
}

// A null string and the text "null" come out alike, so a log line cannot tell them apart.
std::string Text(VurdelString* string) { return string != nullptr ? vurdel::ToUTF8(string) : "null"; }

namespace
{
// Joins the parts with single spaces: the fold writes a separator before every part but the first,
// so Note("Port", 5) would give "Port 5". Numbers use the stream's default six digits, so a caller
// that needs more must format the value itself.
template <typename... Parts>
void Note(const Parts&... parts)
{
    std::ostringstream line;
    bool first = true;
    ((line << (first ? "" : " ") << parts, first = false), ...);
    Heard().push_back(line.str());
}

// ---- notifications
void InitWrapper(VurdelObject*) { Note("InitWrapper"); }
double GetFireDate(VurdelObject*) { return Answers().fireDate; }
void SetFireDate(VurdelObject*, double seconds)
{
    std::ostringstream text;
    // Seventeen significant digits are enough to tell any two doubles apart, so a small conversion
    // error stays visible. Exact values remain short: 1.5 is still written as "1.5". The text is
    // made here because Note would cut it to six digits.
    text.precision(17);
    text << seconds;
    Note("SetFireDate", text.str());
}
void DestroyNotification(VurdelObject*) { Note("Destroy"); }

// ---- logging and objects
void InternalLog(int32_t type, VurdelString* text, VurdelObject*) { Note("Log", type, Text(text)); }
void CreateScriptableObject(VurdelObject*) {}
// A made object stands for a live engine object: its address is not zero.
VurdelObject* CreateInstanceFromType(VurdelReflectionType* type)
{
    // The class comes from the reflection type the script passed, so the object made is of the
    // requested type. The native pointer is set before the managed constructor is run, so the
    // constructor already sees a live object. The type needs a constructor without parameters.
    VurdelClass* klass = vurdel_class_from_system_type(type);
    Note("CreateInstanceFromType", klass->name);
    auto* made = static_cast<Object_t*>(vurdel::NewObject(klass));
    made->m_NativePtr = reinterpret_cast<void*>(0x1000);
    InvokeMethod(klass, ".ctor", 0, made, {});
    return made;
}
void SetHideFlags(VurdelObject*, int32_t flags) { Note("set_hideFlags", flags); }

// ---- legacy networking: the engine's comparison of all three fields
void GetUnassigned(NetworkViewID_t* value) { *value = NetworkViewID_t{0, 0, 0}; }
bool CompareViewIDs(const NetworkViewID_t* lhs, const NetworkViewID_t* rhs)
{
    // All three fields count: two IDs with the same m_ID but a different m_LevelPrefix or m_Type
    // are unequal.
    return lhs->m_LevelPrefix == rhs->m_LevelPrefix && lhs->m_ID == rhs->m_ID && lhs->m_Type == rhs->m_Type;
}
VurdelObject* NullNetworkView()
{
    Note("NullNetworkView");
    return nullptr;
}
VurdelObject* FindView(const NetworkViewID_t* id)
{
    // Only m_ID is logged, and no view is ever found, so callers have to cope with null.
    Note("Find", id->m_ID);
    return nullptr;
}

// The local player is index 2.
int32_t LocalPlayerIndex() { return 2; }
VurdelString* LocalIP() { return vurdel::NewString("local ip"); }
// The local calls and the indexed ones answer differently on purpose of the lookup: the text
// carries the index, and Port(3) gives 103 while LocalPort gives 1. A result therefore shows which
// call produced it and with which index.
VurdelString* IPAddress(int32_t index) { return vurdel::NewString(("ip of " + std::to_string(index)).c_str()); }
int32_t LocalPort() { return 1; }
int32_t Port(int32_t index) { return 100 + index; }
VurdelString* LocalGUID() { return vurdel::NewString("local guid"); }
VurdelString* GUID(int32_t index) { return vurdel::NewString(("guid of " + std::to_string(index)).c_str()); }

// ---- playables
bool CreatePlayableHandle(const void*, PlayableHandle_t* handle)
{
    // The handle is logged as it came in, before it is overwritten below, so a test can see what
    // the script passed as the starting value.
    Note("CreatePlayableHandle", handle->m_Handle == nullptr ? "from null" : "from a node", handle->m_Version);
    if (!Answers().graphCreates)
    {
        // A refusing graph may leave anything behind.
        *handle = PlayableHandle_t{reinterpret_cast<void*>(0xBAD), 77};
        return false;
    }
    *handle = Answers().createdPlayable;
    return true;
}
bool CreateScriptOutput(const void*, VurdelString* name, PlayableOutputHandle_t* handle)
{
    // Unlike the playable call above, this one logs the output's name and not the incoming handle.
    Note("CreateScriptOutput", Text(name));
    if (!Answers().graphCreates)
    {
        *handle = PlayableOutputHandle_t{reinterpret_cast<void*>(0xBAD), 77};
        return false;
    }
    *handle = Answers().createdOutput;
    return true;
}
bool OutputIsValid(const PlayableOutputHandle_t* handle)
{
    Note("Output.IsValid", handle->m_Version);
    // A null pointer is invalid whatever the answer says, so outputValid can only make handles
    // with a non-null pointer valid.
    return Answers().outputValid && handle->m_Handle != nullptr;
}
VurdelReflectionType* OutputTypeOf(const PlayableOutputHandle_t* handle)
{
    // The line is logged so that a test can count how often the type was asked for. The answer is
    // null until a test sets outputType.
    Note("Output.GetPlayableOutputTypeOf", handle->m_Version);
    return Answers().outputType;
}
bool PlayableIsValid(const PlayableHandle_t*) { return Answers().playableValid; }
void SetInputCount(const PlayableHandle_t* handle, int32_t count) { Note("SetInputCount", handle->m_Version, count); }

// Pairs the full name a script call is bound by with the address of its replacement. The address
// has lost its function type, so the compiler cannot check the signature: parameters and return
// type must match what the script side calls.
struct StandIn
{
    const char* name;
    const void* body;
};
#define STAND_IN(name, body) StandIn{name, reinterpret_cast<const void*>(&body)}
const StandIn kStandIns[] = {
    STAND_IN("KestuEngine.iOS.LocalNotification::InitWrapper", InitWrapper),
    STAND_IN("KestuEngine.iOS.LocalNotification::GetFireDate", GetFireDate),
    STAND_IN("KestuEngine.iOS.LocalNotification::SetFireDate", SetFireDate),
    STAND_IN("KestuEngine.iOS.LocalNotification::Destroy", DestroyNotification),
    STAND_IN("KestuEngine.DebugLogHandler::Internal_Log", InternalLog),
    STAND_IN("KestuEngine.ScriptableObject::Internal_CreateScriptableObject", CreateScriptableObject),
    STAND_IN("KestuEngine.ScriptableObject::CreateInstanceFromType", CreateInstanceFromType),
    STAND_IN("KestuEngine.Object::set_hideFlags", SetHideFlags),
    STAND_IN("KestuEngine.NetworkViewID::INTERNAL_get_unassigned", GetUnassigned),
    STAND_IN("KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare", CompareViewIDs),
    STAND_IN("KestuEngine.NetworkMessageInfo::NullNetworkView", NullNetworkView),
    STAND_IN("KestuEngine.NetworkView::INTERNAL_CALL_Find", FindView),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetPlayerIndex", LocalPlayerIndex),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetLocalIP", LocalIP),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetIPAddress", IPAddress),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetLocalPort", LocalPort),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetPort", Port),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetLocalGUID", LocalGUID),
    STAND_IN("KestuEngine.NetworkPlayer::Internal_GetGUID", GUID),
    STAND_IN("KestuEngine.Playables.PlayableGraph::INTERNAL_CALL_CreatePlayableHandleInternal", CreatePlayableHandle),
    STAND_IN("KestuEngine.Playables.PlayableGraph::INTERNAL_CALL_CreateScriptOutputInternal", CreateScriptOutput),
    STAND_IN("KestuEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_IsValidInternal", OutputIsValid),
    STAND_IN("KestuEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_GetPlayableOutputTypeOf", OutputTypeOf),
    STAND_IN("KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal", PlayableIsValid),
    STAND_IN("KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_SetInputCountInternal", SetInputCount),
};
#undef STAND_IN
}

void PeripheryTest::SetUpTestSuite()
{
    // The test framework calls this once for every suite derived from the fixture. The static
    // belongs to this one function, so the table is registered on the first call only and later
    // suites reuse it.
    static const bool registered = [] {
        for (const StandIn& standIn : kStandIns)
            RegisterInternalCall(standIn.name, standIn.body);
        return true;
    }();
    (void)registered;
}

void PeripheryTest::SetUp()
{
    Heard().clear();
    Answers() = PeripheryAnswers{};
    // The instance is cached in a managed static that outlives a case. Clearing it makes the next
    // request build a new one and log its creation again.
    StaticsOf<PlayerConnection_t>().s_Instance = nullptr;
}

void PeripheryTest::TearDown()
{
    StaticsOf<PlayerConnection_t>().s_Instance = nullptr;
    // Each Keep made one strong handle, and a strong handle holds its object until it is freed.
    for (VurdelGCHandle handle : m_Kept)
        vurdel_gchandle_free(handle);
}

// Returns copies in the order heard, so later calls do not change the result. The match is on
// characters, not words: a prefix also picks up longer names that begin with it.
std::vector<std::string> PeripheryTest::HeardStarting(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : Heard())
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

VurdelClass* EngineClass(const char* namespaze, const char* name)
{
    // The assembly is opened on the first call and its image reused, so the runtime's domain must
    // exist by then.
    static VurdelImage* image = vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"));
    return vurdel_class_from_name(image, namespaze, name);
}

// The method is found by name and parameter count alone. The arguments vector must hold that many
// entries, since only its data pointer is passed on; it is taken by value and so lives until the
// call returns.
VurdelObject* InvokeMethod(VurdelClass* klass, const char* name, int32_t parameterCount, void* self, std::vector<void*> arguments)
{
    const VurdelMethod* method = LibraryMethod(klass, name, parameterCount);
    return vurdel::Invoke(method, self, arguments.data());
}
