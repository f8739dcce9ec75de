#include "Tests/Scripts/Engine/IMGUI/IMGUIStandIns.h"

#include <sstream>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ScriptSupport.h"

std::vector<std::string>& Heard()
{
    static std::vector<std::string> calls;
    return calls;
}

GUIAnswers& Answers()
{
    static GUIAnswers answers;
    return answers;
}

namespace
{
template <typename... Parts>
void Hear(const Parts&... parts)
{
    std::ostringstream line;
    bool first = true;
    ((line << (first ? "" : " ") << parts, first = false), ...);
    Heard().push_back(line.str());
}

InputEvent* EventOf(VurdelObject* self) { return static_cast<InputEvent*>(ScriptingObjectGetCachedPtr(self)); }

// ---- Event: the record unfiltered, no GUI state
void EventInit(VurdelObject* self, int32_t display) { ScriptingObjectSetCachedPtr(self, new InputEvent(display)); }
void EventCleanup(VurdelObject* self)
{
    delete EventOf(self);
    ScriptingObjectSetCachedPtr(self, nullptr);
}
int32_t EventType(VurdelObject* self) { return EventOf(self)->type; }
void EventMousePosition(VurdelObject* self, Vector2f* position) { *position = EventOf(self)->mousePosition; }
int32_t EventModifiers(VurdelObject* self) { return EventOf(self)->modifiers; }
uint16_t EventCharacter(VurdelObject* self) { return EventOf(self)->character; }
int32_t EventKeyCode(VurdelObject* self) { return EventOf(self)->keyCode; }
VurdelString* EventCommandName(VurdelObject* self)
{
    const char* name = EventOf(self)->commandName;
    return vurdel::NewString(name != nullptr ? name : "");
}
void EventSetDisplay(VurdelObject* self, int32_t display) { EventOf(self)->displayIndex = display; }
void EventSetNative(void* native) { Hear("SetNativeEvent", native != nullptr ? "record" : "null"); }
bool EventPop(VurdelObject*) { return false; }

// ---- GUI, GUIUtility, GUISettings, GUILayoutUtility
void SetChanged(bool changed) { Hear("changed", changed); }
int32_t GUIDepth() { return Answers().guiDepth; }
VurdelObject* DefaultSkin(int32_t mode)
{
    Hear("DefaultSkin", mode);
    return Answers().defaultSkin;
}
void ExitGUI() { Hear("ExitGUI"); }
float PixelsPerPoint() { return 1.0f; }
int32_t HotControl() { return Answers().hotControl; }
int32_t KeyboardControl() { return Answers().keyboardControl; }
float FlashSpeed() { return Answers().flashSpeed; }
void GetWindowRect(int32_t id, Rectf* rect)
{
    Hear("GetWindowRect", id);
    *rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}
void MoveWindow(int32_t id, const Rectf* rect) { Hear("MoveWindow", id, rect->x, rect->y, rect->width, rect->height); }

// ---- GUIStyle: the drawing side
float LineHeight(void*) { return Answers().lineHeight; }
float FlashOffset() { return Answers().flashOffset; }
void DrawCursor(void*, const Rectf*, VurdelObject*, int32_t index, const ColorRGBAf* color)
{
    Hear("DrawCursor", index, color->r, color->g, color->b, color->a);
}
void Draw(VurdelObject* content, const GUIStyleDrawArguments* arguments)
{
    Hear("Draw", content != nullptr ? "content" : "null", arguments->isHover, arguments->isActive, arguments->on, arguments->hasKeyboardFocus);
}
VurdelObject* NoFont(VurdelObject*) { return nullptr; }

// ---- elsewhere
void Log(int32_t type, VurdelString* text, VurdelObject*) { Hear("Log", type, Text(text)); }
VurdelString* ObjectName(VurdelObject*) { return vurdel::NewString("TestSkin"); }
// A script-made engine object gets a stand-in native address, so it is alive.
void CreateScriptableObject(VurdelObject* self) { static_cast<KestuEngine::Object_t*>(self)->m_NativePtr = self; }
float Realtime() { return Answers().realtime; }
int32_t ScreenWidth() { return Answers().screenWidth; }
int32_t ScreenHeight() { return Answers().screenHeight; }

struct StandIn
{
    const char* name;
    const void* body;
};
#define STAND_IN(name, body) StandIn{name, reinterpret_cast<const void*>(&body)}
const StandIn kStandIns[] = {
    STAND_IN("KestuEngine.Event::Init", EventInit),
    STAND_IN("KestuEngine.Event::Cleanup", EventCleanup),
    STAND_IN("KestuEngine.Event::get_rawType", EventType),
    STAND_IN("KestuEngine.Event::get_type", EventType),
    STAND_IN("KestuEngine.Event::Internal_GetMousePosition", EventMousePosition),
    STAND_IN("KestuEngine.Event::get_modifiers", EventModifiers),
    STAND_IN("KestuEngine.Event::get_character", EventCharacter),
    STAND_IN("KestuEngine.Event::get_keyCode", EventKeyCode),
    STAND_IN("KestuEngine.Event::get_commandName", EventCommandName),
    STAND_IN("KestuEngine.Event::set_displayIndex", EventSetDisplay),
    STAND_IN("KestuEngine.Event::Internal_SetNativeEvent", EventSetNative),
    STAND_IN("KestuEngine.Event::PopEvent", EventPop),
    STAND_IN("KestuEngine.GUI::set_changed", SetChanged),
    STAND_IN("KestuEngine.GUIUtility::Internal_GetGUIDepth", GUIDepth),
    STAND_IN("KestuEngine.GUIUtility::Internal_GetDefaultSkin", DefaultSkin),
    STAND_IN("KestuEngine.GUIUtility::Internal_ExitGUI", ExitGUI),
    STAND_IN("KestuEngine.GUIUtility::Internal_GetPixelsPerPoint", PixelsPerPoint),
    STAND_IN("KestuEngine.GUIUtility::Internal_GetHotControl", HotControl),
    STAND_IN("KestuEngine.GUIUtility::Internal_GetKeyboardControl", KeyboardControl),
    STAND_IN("KestuEngine.GUISettings::Internal_GetCursorFlashSpeed", FlashSpeed),
    STAND_IN("KestuEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect", GetWindowRect),
    STAND_IN("KestuEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", MoveWindow),
    STAND_IN("KestuEngine.GUIStyle::Internal_GetLineHeight", LineHeight),
    STAND_IN("KestuEngine.GUIStyle::Internal_GetCursorFlashOffset", FlashOffset),
    STAND_IN("KestuEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", DrawCursor),
    STAND_IN("KestuEngine.GUIStyle::Internal_Draw", Draw),
    STAND_IN("KestuEngine.GUIStyle::GetFontInternal", NoFont),
    STAND_IN("KestuEngine.GUIStyle::GetFontInternalDuringLoadingThread", NoFont),
    STAND_IN("KestuEngine.DebugLogHandler::Internal_Log", Log),
    STAND_IN("KestuEngine.Object::get_name", ObjectName),
    STAND_IN("KestuEngine.ScriptableObject::Internal_CreateScriptableObject", CreateScriptableObject),
    STAND_IN("KestuEngine.Time::get_realtimeSinceStartup", Realtime),
    STAND_IN("KestuEngine.Screen::get_width", ScreenWidth),
    STAND_IN("KestuEngine.Screen::get_height", ScreenHeight),
    // The records of styles, states and offsets are the engine's own.
    STAND_IN("KestuEngine.GUIStyle::Init", GUIStyleBindings::Init),
    STAND_IN("KestuEngine.GUIStyle::InitCopy", GUIStyleBindings::InitCopy),
    STAND_IN("KestuEngine.GUIStyle::Cleanup", GUIStyleBindings::Cleanup),
    STAND_IN("KestuEngine.GUIStyle::get_name", GUIStyleBindings::get_name),
    STAND_IN("KestuEngine.GUIStyle::set_name", GUIStyleBindings::set_name),
    STAND_IN("KestuEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr", GUIStyleBindings::INTERNAL_CALL_GetStyleStatePtr),
    STAND_IN("KestuEngine.GUIStyle::AssignStyleState", GUIStyleBindings::AssignStyleState),
    STAND_IN("KestuEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr", GUIStyleBindings::INTERNAL_CALL_GetRectOffsetPtr),
    STAND_IN("KestuEngine.GUIStyle::AssignRectOffset", GUIStyleBindings::AssignRectOffset),
    STAND_IN("KestuEngine.GUIStyle::get_wordWrap", GUIStyleBindings::get_wordWrap),
    STAND_IN("KestuEngine.GUIStyle::set_wordWrap", GUIStyleBindings::set_wordWrap),
    STAND_IN("KestuEngine.GUIStyle::get_imagePosition", GUIStyleBindings::get_imagePosition),
    STAND_IN("KestuEngine.GUIStyle::set_imagePosition", GUIStyleBindings::set_imagePosition),
    STAND_IN("KestuEngine.GUIStyle::get_fixedWidth", GUIStyleBindings::get_fixedWidth),
    STAND_IN("KestuEngine.GUIStyle::set_fixedWidth", GUIStyleBindings::set_fixedWidth),
    STAND_IN("KestuEngine.GUIStyle::get_fixedHeight", GUIStyleBindings::get_fixedHeight),
    STAND_IN("KestuEngine.GUIStyle::set_fixedHeight", GUIStyleBindings::set_fixedHeight),
    STAND_IN("KestuEngine.GUIStyle::get_stretchWidth", GUIStyleBindings::get_stretchWidth),
    STAND_IN("KestuEngine.GUIStyle::set_stretchWidth", GUIStyleBindings::set_stretchWidth),
    STAND_IN("KestuEngine.GUIStyle::get_stretchHeight", GUIStyleBindings::get_stretchHeight),
    STAND_IN("KestuEngine.GUIStyle::set_stretchHeight", GUIStyleBindings::set_stretchHeight),
    STAND_IN("KestuEngine.GUIStyle::SetDefaultFont", GUIStyleBindings::SetDefaultFont),
    STAND_IN("KestuEngine.GUIStyleState::Init", GUIStyleStateBindings::Init),
    STAND_IN("KestuEngine.GUIStyleState::Cleanup", GUIStyleStateBindings::Cleanup),
    STAND_IN("KestuEngine.GUIStyleState::GetBackgroundInternal", NoFont),
    STAND_IN("KestuEngine.GUIStyleState::GetBackgroundInternalFromDeserialization", NoFont),
    STAND_IN("KestuEngine.GUIStyleState::INTERNAL_set_textColor", GUIStyleStateBindings::INTERNAL_set_textColor),
    STAND_IN("KestuEngine.RectOffset::Init", RectOffsetBindings::Init),
    STAND_IN("KestuEngine.RectOffset::Cleanup", RectOffsetBindings::Cleanup),
    STAND_IN("KestuEngine.RectOffset::get_left", RectOffsetBindings::get_left),
    STAND_IN("KestuEngine.RectOffset::set_left", RectOffsetBindings::set_left),
    STAND_IN("KestuEngine.RectOffset::get_right", RectOffsetBindings::get_right),
    STAND_IN("KestuEngine.RectOffset::set_right", RectOffsetBindings::set_right),
    STAND_IN("KestuEngine.RectOffset::get_top", RectOffsetBindings::get_top),
    STAND_IN("KestuEngine.RectOffset::set_top", RectOffsetBindings::set_top),
    STAND_IN("KestuEngine.RectOffset::get_bottom", RectOffsetBindings::get_bottom),
    STAND_IN("KestuEngine.RectOffset::set_bottom", RectOffsetBindings::set_bottom),
    STAND_IN("KestuEngine.RectOffset::get_horizontal", RectOffsetBindings::get_horizontal),
    STAND_IN("KestuEngine.RectOffset::get_vertical", RectOffsetBindings::get_vertical),
};
#undef STAND_IN
}

void IMGUIScriptTest::SetUpTestSuite()
{
    static const bool registered = [] {
        for (const StandIn& standIn : kStandIns)
            RegisterInternalCall(standIn.name, standIn.body);
        return true;
    }();
    (void)registered;
}

void IMGUIScriptTest::SetUp()
{
    Heard().clear();
    Answers() = GUIAnswers{};
}

void IMGUIScriptTest::TearDown()
{
    for (VurdelGCHandle handle : m_Kept)
        vurdel_gchandle_free(handle);
}

InputEvent& IMGUIScriptTest::NativeEvent(VurdelObject* event) { return *EventOf(event); }
