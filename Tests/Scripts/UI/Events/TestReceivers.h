#pragma once
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/InputModuleBase.h"

// Receiver behaviours of the event tests' image. Each logs every call it
// gets as "object:Operation" to one journal, then runs the hook, then
// raises System.InvalidOperationException when its throws flag is set.
struct TestReceiver_t : KestuEngine::VurdelBehaviour_t
{
    bool throws;
};

// Tests.StubModule : InputModuleBase, supported and wanting activation as
// told; Activate, Deactivate and ProcessFrame log "label:Operation".
struct StubModule_t : KestuEngine::EventSystems::InputModuleBase_t
{
    bool supported;
    bool wants;
    VurdelString* label;
};

std::vector<std::string>& ReceiverJournal();
// Runs inside every receiver call, after the journal line; empty by default
// and cleared by the fixture.
using ReceiverHook = std::function<void(KestuEngine::EventSystems::ReceiverKind, TestReceiver_t*, KestuEngine::EventSystems::BasicEventRecord_t*)>;
ReceiverHook& TestReceiverHook();
// Clears the journal, the hook and what the receivers remember of their objects.
void ResetTestReceivers();

// The classes, in namespace Tests: AllReceiver (every interface),
// ClickReceiver (click only), PressReceiver (down and up), DragReceiver (the
// four drag kinds), HoverReceiver (enter and exit), SelectReceiver (select
// and deselect).
void DeclareTestReceivers(vurdel::ImageBuilder& builder);

// A KestuEventCallback<BasicEventRecord> of a static test method (index 0
// to 2) that logs "listener <index>" to the journal.
VurdelObject* TriggerListenerCallback(int index);
