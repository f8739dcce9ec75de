/*
 * Turns calls from control events into log lines that the player tests read from the output.
 * Pressed and Switched hand a fixed word to LogControl, while Typed and Ended first pass through
 * LogText, which adds the quoted value. The class block at the end ties these functions to the
 * method names that the scene's listeners are written with.
 */
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Behaviour.h"

// The UI end-to-end listener: public methods that serialized listeners of
// the controls' events call, each logging "control: <label> <what>".
namespace UIEndToEnd
{
using namespace KestuEngine;

// UIControlsContent.cpp declares this struct too and sets label through it, so the fields of both
// have to stay the same.
struct ControlLogger_t : VurdelBehaviour_t
{
    VurdelString* label;
};

void LogControl(ControlLogger_t* self, const char* what)
{
    // A null label is logged as "?". With the label "A", Switched(true) gives "control: A on".
    const std::string text = "control: " + (self->label != nullptr ? vurdel::ToUTF8(self->label) : std::string("?")) + " " + what;
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        3, vurdel::NewString(text.c_str()), nullptr);
}

void ControlLogger_ctor(ControlLogger_t* self) { VurdelBehaviour_ctor(self); }
void ControlLogger_Pressed(ControlLogger_t* self) { LogControl(self, "pressed"); }
void ControlLogger_Switched(ControlLogger_t* self, bool on) { LogControl(self, on ? "on" : "off"); }
void LogText(ControlLogger_t* self, const char* what, VurdelString* text)
{
    // Null text is logged as ''. The joined string lives until LogControl returns, so its c_str()
    // stays valid.
    LogControl(self, (std::string(what) + " '" + (text != nullptr ? vurdel::ToUTF8(text) : std::string()) + "'").c_str());
}
void ControlLogger_Typed(ControlLogger_t* self, VurdelString* text) { LogText(self, "typed", text); }
void ControlLogger_Ended(ControlLogger_t* self, VurdelString* text) { LogText(self, "ended", text); }

VURDEL_CLASS(ControlLogger_t, "Assembly - UIEndToEnd.dll", "public class UIEndToEnd.ControlLogger : VurdelBehaviour")
{
    VURDEL_FIELD("public string label", label);
    VURDEL_METHOD("public .ctor()", ControlLogger_ctor);
    VURDEL_METHOD("public void Pressed()", ControlLogger_Pressed);
    VURDEL_METHOD("public void Switched(bool on)", ControlLogger_Switched);
    VURDEL_METHOD("public void Typed(string text)", ControlLogger_Typed);
    VURDEL_METHOD("public void Ended(string text)", ControlLogger_Ended);
}
}
