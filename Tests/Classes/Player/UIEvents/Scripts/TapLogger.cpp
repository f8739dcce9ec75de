/*
 * Logs one line for each pointer press, release and click that reaches the object carrying the
 * script. The three handlers differ only in the word they pass to Log, which reads the finger and
 * position from the event record.
 */
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/UI/Events/EventRecords.h"

// The UI end-to-end script: a receiver that logs the pointer events its
// object gets with the record's finger and position.
namespace UIEndToEnd
{
using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

struct TapLogger_t : VurdelBehaviour_t
{
};

// Needs a non-null record, which it reads at once.
void Log(PointerEventRecord_t* record, const char* what)
{
    // The casts drop the fraction, so a point at 568.7, 320.2 is logged as "568,320", the form the
    // tests compare with.
    const std::string text = std::string("tap: ") + what + " finger " + std::to_string(record->m_PointerKey) + " at " +
                             std::to_string(static_cast<int>(record->m_ScreenPoint.x)) + "," + std::to_string(static_cast<int>(record->m_ScreenPoint.y));
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        3, vurdel::NewString(text.c_str()), nullptr);
}

void TapLogger_ctor(TapLogger_t* self) { VurdelBehaviour_ctor(self); }
void TapLogger_Pressed(TapLogger_t*, PointerEventRecord_t* record) { Log(record, "pointer-down"); }
void TapLogger_Released(TapLogger_t*, PointerEventRecord_t* record) { Log(record, "pointer-up"); }
void TapLogger_Clicked(TapLogger_t*, PointerEventRecord_t* record) { Log(record, "click"); }

// ControlLogger and MenuIntroClock name this same image in their class blocks without an image
// line of their own.
VURDEL_IMAGE("Assembly - UIEndToEnd.dll", "KestuEngine; KestuEngine.EventSystems");

VURDEL_CLASS(TapLogger_t, "Assembly - UIEndToEnd.dll",
             "public class UIEndToEnd.TapLogger : VurdelBehaviour, IPointerDownReceiver, IPointerUpReceiver, IPointerClickReceiver")
{
    VURDEL_METHOD("public .ctor()", TapLogger_ctor);
    // The registered names differ from those of the C++ functions: HandlePointerPressed runs
    // TapLogger_Pressed.
    VURDEL_METHOD("public void HandlePointerPressed(PointerEventRecord record)", TapLogger_Pressed);
    VURDEL_METHOD("public void HandlePointerReleased(PointerEventRecord record)", TapLogger_Released);
    VURDEL_METHOD("public void HandlePointerClicked(PointerEventRecord record)", TapLogger_Clicked);
}
}
