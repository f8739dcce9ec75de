/*
 * Start launches a hand-written enumerator as a coroutine and then fires the event, while Update
 * keeps the clock that the enumerator reads through its owner. The enumerator has two steps: one
 * hands back a half-second wait, the other logs the time that passed and ends. Log lines from the
 * steps and the listeners go through one internal call, so their order in the output is the order
 * of execution.
 */
#include <cstdio>
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/Time.h"

// The player's end-to-end script, compiled into the test player and the
// test that writes its data: at Start it starts a coroutine that waits half
// a second and invokes its serialized event, logging each step with the game
// time its Updates have added up.
namespace EndToEnd
{
using namespace KestuEngine;

struct Waiter_t : VurdelBehaviour_t
{
    KestuTypedEvent_t* onReady;
    float gameTime;  // the sum of Time.deltaTime over its Updates
};

struct WaitRoutine_t : VurdelObject
{
    Waiter_t* owner;
    // Counts the MoveNext calls; zero means the routine has not begun.
    int32_t step;
    float startedAt;
    // The wait object between the two steps, null once the routine has ended.
    VurdelObject* current;
};

void Log(const std::string& text)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        3, vurdel::NewString(text.c_str()), nullptr);
}

std::string Seconds(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// The event is made here so that listeners can be added to it before Start invokes it. NewObject
// is followed by an explicit constructor call, as for the wait object below.
void Waiter_ctor(Waiter_t* self)
{
    self->onReady = static_cast<KestuTypedEvent_t*>(vurdel::NewObject(vurdel::ClassOf<KestuTypedEvent_t>()));
    KestuTypedEvent_ctor(self->onReady);
}

void Waiter_Update(Waiter_t* self) { self->gameTime += Time_get_deltaTime(); }

// Returning true means there is a current object to wait on, false that the routine is over.
// Started at 0.000 and resumed with gameTime at 0.520, it would log 0.520.
bool WaitRoutine_MoveNext(WaitRoutine_t* self)
{
    if (self->step++ == 0)
    {
        self->startedAt = self->owner->gameTime;
        Log("waiter: waiting from " + Seconds(self->startedAt));
        auto* wait = static_cast<WaitForSeconds_t*>(vurdel::NewObject(vurdel::ClassOf<WaitForSeconds_t>()));
        WaitForSeconds_ctor(wait, 0.5f);
        self->current = wait;
        return true;
    }
    Log("waiter: resumed after " + Seconds(self->owner->gameTime - self->startedAt) + " s of game time");
    self->current = nullptr;
    return false;
}
VurdelObject* WaitRoutine_get_Current(WaitRoutine_t* self) { return self->current; }
void WaitRoutine_Reset(WaitRoutine_t*) {}

// Only builds the routine: nothing is logged until MoveNext is called. The first-step branch
// relies on step being zero in the new object.
VurdelObject* Waiter_Wait(Waiter_t* self)
{
    auto* routine = static_cast<WaitRoutine_t*>(vurdel::NewObject(vurdel::ClassOf<WaitRoutine_t>()));
    routine->owner = self;
    return routine;
}

// The coroutine is started before the event is invoked, so its first log line comes ahead of the
// listeners' lines. Swapping the two calls would reverse that order.
void Waiter_Start(Waiter_t* self)
{
    Log("waiter: start");
    VurdelBehaviour_StartCoroutine(self, Waiter_Wait(self));
    KestuTypedEvent_Invoke(self->onReady);
}

void Waiter_Hello(Waiter_t*) { Log("listener: Hello"); }
void Waiter_Number(Waiter_t*, int32_t value) { Log("listener: Number " + std::to_string(value)); }

VURDEL_IMAGE("Assembly - EndToEnd.dll", "KestuEngine; KestuEngine.Events");

VURDEL_CLASS(Waiter_t, "Assembly - EndToEnd.dll", "public class EndToEnd.Waiter : VurdelBehaviour")
{
    VURDEL_FIELD("public KestuTypedEvent onReady", onReady);
    VURDEL_FIELD("private float gameTime", gameTime);
    VURDEL_METHOD("public .ctor()", Waiter_ctor);
    VURDEL_METHOD("private void Start()", Waiter_Start);
    VURDEL_METHOD("private void Update()", Waiter_Update);
    VURDEL_METHOD("private IEnumerator Wait()", Waiter_Wait);
    VURDEL_METHOD("public void Hello()", Waiter_Hello);
    VURDEL_METHOD("public void Number(int value)", Waiter_Number);
}

VURDEL_CLASS(WaitRoutine_t, "Assembly - EndToEnd.dll", "internal sealed class EndToEnd.WaitRoutine : IEnumerator")
{
    VURDEL_FIELD("public Waiter owner", owner);
    VURDEL_FIELD("public int step", step);
    VURDEL_FIELD("public float startedAt", startedAt);
    VURDEL_FIELD("public object current", current);
    VURDEL_METHOD("public virtual bool MoveNext()", WaitRoutine_MoveNext);
    VURDEL_METHOD("public virtual object get_Current()", WaitRoutine_get_Current);
    VURDEL_METHOD("public virtual void Reset()", WaitRoutine_Reset);
}
}
