/*
 * Checks that the calls scripts make on playable graphs, outputs and playables turn bad handles
 * into the right managed exception, and that good handles reach the native object. Tests start
 * from a fixture holding one live graph with one two-input playable feeding one output. They pass
 * handles by address to the binding functions, run the raising ones inside
 * CatchScriptingException, and compare the exception's class name and text with what is expected.
 * Bad handles come in three kinds that are told apart: default (version 0), null (no node) and
 * stale (the object was destroyed). The remaining tests read native state back after a call,
 * covering input limits, reported types, creation, connection and lookup by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Director/DirectorLimits.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"
#include "Tests/Support/LargestAllocation.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Scripting/MissingEngineEntries.h"

// The managed playable classes the bodies answer with, and a behaviour class
// whose playables carry script code.
namespace
{
// Native side of the PlayableBehaviour class declared below. It adds no fields, and TestImage also
// uses it to find the image that holds the test classes.
struct Behaviour_t : VurdelObject
{
};

VURDEL_IMAGE("KestuEngine.PlayableBindingTests.dll", "KestuEngine.Playables");
VURDEL_CLASS(Behaviour_t, "KestuEngine.PlayableBindingTests.dll", "public abstract class KestuEngine.Playables.PlayableBehaviour")
{
}
// Deriving from PlayableBehaviour is what makes an instance count as script code. Tests that need
// a playable with a script instance create one of these.
VURDEL_TYPE("KestuEngine.PlayableBindingTests.dll", "public class KestuEngine.Playables.Scripted : PlayableBehaviour")
{
}
VURDEL_TYPE("KestuEngine.PlayableBindingTests.dll", "public class KestuEngine.Playables.Playable")
{
}
VURDEL_TYPE("KestuEngine.PlayableBindingTests.dll", "public class KestuEngine.Playables.PlayableOutput")
{
}
// The base class matters here: the output type test expects a script output to match both this
// class and PlayableOutput.
VURDEL_TYPE("KestuEngine.PlayableBindingTests.dll", "public class KestuEngine.Playables.ScriptPlayableOutput : PlayableOutput")
{
}

ScriptingImagePtr TestImage() { return ScriptingClassGetImage(vurdel::ClassOf<Behaviour_t>()); }
// Looks a class up by its short name in the one namespace the test classes share, so callers pass
// "Scripted" and not the full name.
ScriptingClassPtr TestClass(const char* name) { return ScriptingClassFromName(TestImage(), "KestuEngine.Playables", name); }

// Shared starting state for the tests. The bad-handle helpers return handles by value, so a handle
// outlives the object it named, which is exactly the state the stale cases need.
class PlayableBindings : public DirectorTest
{
public:
    PlayableBindings()
    {
        // Runs before any graph work, because the bindings answer with classes from the core
        // module table and the tests compare those answers with classes of this image.
        FillMissingCoreModuleEntries(TestImage());
        graph = Manager().CreateGraph();
        graphHandle = graph->GetHandle();
        playable = graph->CreatePlayable<Playable>();
        // Two inputs give the tests a non-zero count to compare against: a rejected call must
        // leave 2, while 0, 3 and the limit are all visible changes.
        playable->SetInputCount(2);
        output = graph->CreateOutput<ScriptPlayableOutput>("out");
        // Makes the playable the root that evaluation starts from for this output. The topology
        // test relies on it to reach a playable connected further up.
        output->SetSourcePlayable(playable);
    }

    // A graph handle whose graph was destroyed.
    PlayableGraphHandle StaleGraph()
    {
        // The handle is copied out before the graph is destroyed, so it still carries a node and a
        // version but no longer names a live graph.
        const PlayableGraphHandle handle = Manager().CreateGraph()->GetHandle();
        Manager().DestroyGraph(handle);
        return handle;
    }
    // An output handle whose output went with its graph.
    PlayableOutputHandle StaleOutput()
    {
        PlayableGraph* doomed = Manager().CreateGraph();
        const PlayableOutputHandle handle = doomed->CreateOutput<ScriptPlayableOutput>("gone")->GetHandle();
        Manager().DestroyGraph(doomed->GetHandle());
        // Destroying the graph is followed by applying the manager's pending operations, so the
        // output is really gone before its handle is returned.
        Manager().ApplyPendingOperations();
        return handle;
    }
    // A playable handle whose playable was destroyed and released.
    PlayableHandle StalePlayable()
    {
        // Uses the fixture's own graph. Destroying only queues the playable and the second call
        // releases it, after which the graph is back to one playable, as ExpectGraphUnchanged
        // requires.
        const PlayableHandle handle = graph->CreatePlayable<Playable>()->GetHandle();
        graph->DestroyPlayable(handle);
        graph->DestroyPendingPlayables();
        return handle;
    }

    // Every raise leaves the live graph as it was.
    void ExpectGraphUnchanged() const
    {
        // These numbers mirror the constructor: one playable, one output, two inputs. Change them
        // together with it.
        EXPECT_EQ(graph->GetPlayableCount(), 1);
        EXPECT_EQ(graph->GetOutputCount(), 1);
        EXPECT_EQ(playable->GetInputCount(), 2);
    }

    // The fixture keeps plain pointers and deletes none of them. The graph comes from the manager,
    // and the playable and output from the graph.
    PlayableGraph* graph;
    PlayableGraphHandle graphHandle;
    Playable* playable;
    ScriptPlayableOutput* output;
};

// A handle with neither node nor version. Validators tell it from NullHandle by the version alone,
// since both have a null node, and they raise different exceptions for the two.
template <typename T>
DirectorHandle<T> DefaultHandle()
{
    return DirectorHandle<T>{nullptr, 0}; // what a script's default value holds
}
template <typename T>
DirectorHandle<T> NullHandle()
{
    return DirectorHandle<T>{}; // no node, the null handle's version
}

// One row of the validator table. The call receives the running fixture, so stale handles are
// built when the row executes and not while the table is being filled.
struct ValidationCase
{
    const char* what;
    std::function<void(PlayableBindings&)> call;
    const char* exceptionClass;
    const char* message;
};

TEST_F(PlayableBindings, TheValidatorsRaiseTheirClassAndTextAndLeaveTheGraphUnchanged)
{
    // Three validators times three bad handle kinds gives nine rows. The exception class depends
    // on both: a null graph or output raises NullReferenceException but a null playable raises
    // ArgumentNullException, and a default playable raises ArgumentException where graphs and
    // outputs raise InvalidOperationException. Stale handles raise InvalidOperationException in
    // all three groups.
    const ValidationCase cases[] = {
        {"graph version 0",
         [](PlayableBindings&) {
             PlayableHandle created;
             const PlayableGraphHandle handle = DefaultHandle<PlayableGraph>();
             PlayableGraphBindings::INTERNAL_CALL_CreatePlayableHandleInternal(&handle, &created);
         },
         "System.InvalidOperationException", "This PlayableGraph is invalid. To create a valid PlayableGraph, please use the CreateGraph method."},
        {"graph null node",
         [](PlayableBindings&) {
             PlayableHandle created;
             const PlayableGraphHandle handle = NullHandle<PlayableGraph>();
             PlayableGraphBindings::INTERNAL_CALL_CreatePlayableHandleInternal(&handle, &created);
         },
         "System.NullReferenceException",
         "This PlayableGraph is null. Call IsValid() on PlayableGraphs to verify that they are valid before calling methods on them."},
        {"graph stale node",
         [](PlayableBindings& test) {
             PlayableOutputHandle created;
             const PlayableGraphHandle handle = test.StaleGraph();
             PlayableGraphBindings::INTERNAL_CALL_CreateScriptOutputInternal(&handle, ScriptingStringNew("x"), &created);
         },
         "System.InvalidOperationException", "This PlayableGraph is invalid. It may have been deleted."},
        {"output version 0",
         [](PlayableBindings&) {
             const PlayableOutputHandle handle = DefaultHandle<PlayableOutput>();
             PlayableOutputHandleBindings::INTERNAL_CALL_GetPlayableOutputTypeOf(&handle);
         },
         "System.InvalidOperationException",
         "This PlayableOutput is invalid. To create a valid PlayableOutput, please use the PlayableGraph.CreateOutput method."},
        {"output null node",
         [](PlayableBindings&) {
             const PlayableOutputHandle handle = NullHandle<PlayableOutput>();
             PlayableOutputHandleBindings::INTERNAL_CALL_GetPlayableOutputTypeOf(&handle);
         },
         "System.NullReferenceException",
         "This PlayableOutput is null. Call IsValid() on PlayableOutputs to verify that they are valid before calling methods on them."},
        {"output stale node",
         [](PlayableBindings& test) {
             const PlayableOutputHandle handle = test.StaleOutput();
             PlayableOutputHandleBindings::INTERNAL_CALL_GetPlayableOutputTypeOf(&handle);
         },
         "System.InvalidOperationException", "This PlayableOutput is invalid. It may have been deleted."},
        {"playable version 0",
         [](PlayableBindings&) {
             const PlayableHandle handle = DefaultHandle<Playable>();
             // Zero is an accepted input count, so the exception can only come from the handle
             // check and not from the count check.
             PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, 0);
         },
         "System.ArgumentException", "The playable passed as an argument is invalid. To create a valid playable, please use the appropriate Create method"},
        {"playable null node",
         [](PlayableBindings&) {
             const PlayableHandle handle = NullHandle<Playable>();
             PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, 0);
         },
         "System.ArgumentNullException",
         "The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid before you use them."},
        {"playable stale node",
         [](PlayableBindings& test) {
             const PlayableHandle handle = test.StalePlayable();
             PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, 0);
         },
         "System.InvalidOperationException", "The playable passed as an argument is invalid. It may have been deleted."},
    };
    for (const ValidationCase& c : cases)
    {
        const CaughtScriptingException caught = CatchScriptingException([&] { c.call(*this); });
        EXPECT_EQ(caught.className, c.exceptionClass) << c.what;
        // The null-argument exception carries the text as its parameter.
        EXPECT_THAT(caught.message, ::testing::HasSubstr(c.message)) << c.what;
        // Checked after each row, so a row that created or removed something on the live graph
        // fails here before the next one runs.
        ExpectGraphUnchanged();
    }
}

TEST_F(PlayableBindings, ANullPlayableHandlePassesWhenTheCallerAllowsIt)
{
    // Starts false so that the later check proves the validator returned true, and not merely that
    // it did not raise.
    bool passed = false;
    EXPECT_FALSE(CatchScriptingException([&] { passed = ValidatePlayableHandle(NullHandle<Playable>(), true); }).Raised());
    EXPECT_TRUE(passed);
    // Allowing null does not let a default value through.
    EXPECT_EQ(CatchScriptingException([&] { ValidatePlayableHandle(DefaultHandle<Playable>(), true); }).className, "System.ArgumentException");
}

TEST_F(PlayableBindings, ADefaultHandleIsInvalidAndRaisesWhenUsed)
{
    const PlayableHandle handle = DefaultHandle<Playable>();
    // Asking whether a handle is valid answers false without raising. Using the same handle for
    // anything else, such as setting the time, raises.
    EXPECT_FALSE(PlayableHandleBindings::INTERNAL_CALL_IsValidInternal(&handle));
    const CaughtScriptingException caught = CatchScriptingException([&] { PlayableHandleBindings::INTERNAL_CALL_SetTimeInternal(&handle, 1.0); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_THAT(caught.message, ::testing::HasSubstr("appropriate Create method"));
    const PlayableOutputHandle outputHandle = DefaultHandle<PlayableOutput>();
    EXPECT_FALSE(PlayableOutputHandleBindings::INTERNAL_CALL_IsValidInternal(&outputHandle));
}

TEST_F(PlayableBindings, AHandleOfADestroyedPlayableRaisesThatItMayHaveBeenDeleted)
{
    const PlayableHandle handle = StalePlayable();
    // A stale handle still has a node, so a null test on the node would not catch it; validity has
    // to notice that the playable was destroyed.
    EXPECT_FALSE(PlayableHandleBindings::INTERNAL_CALL_IsValidInternal(&handle));
    const CaughtScriptingException caught = CatchScriptingException([&] { PlayableHandleBindings::INTERNAL_CALL_GetPlayStateInternal(&handle); });
    EXPECT_EQ(caught.className, "System.InvalidOperationException");
    EXPECT_EQ(caught.message, "The playable passed as an argument is invalid. It may have been deleted.");
}

TEST_F(PlayableBindings, TheHandleCallsReachThePlayable)
{
    const PlayableHandle handle = playable->GetHandle();
    EXPECT_TRUE(PlayableHandleBindings::INTERNAL_CALL_IsValidInternal(&handle));
    // State is written through the binding and read from the native object, then read back through
    // the binding, so a setter and getter that agreed on the wrong field would still be caught.
    PlayableHandleBindings::INTERNAL_CALL_SetPlayStateInternal(&handle, 0);
    EXPECT_EQ(playable->GetPlayState(), 0);
    EXPECT_EQ(PlayableHandleBindings::INTERNAL_CALL_GetPlayStateInternal(&handle), 0);
    PlayableHandleBindings::INTERNAL_CALL_SetTimeInternal(&handle, 2.5);
    EXPECT_EQ(playable->GetTime(), 2.5);
    // Setting the time also raises a flag on the playable, apart from storing the value.
    EXPECT_NE(playable->GetFlags() & kPlayableTimeSet, 0u);
    PlayableHandleBindings::INTERNAL_CALL_SetDurationInternal(&handle, 4.0);
    EXPECT_EQ(playable->GetDuration(), 4.0);
    EXPECT_EQ(PlayableHandleBindings::INTERNAL_CALL_GetInputCountInternal(&handle), 2);
}

TEST_F(PlayableBindings, ANegativeInputCountRaisesAndZeroEmptiesTheInputs)
{
    const PlayableHandle handle = playable->GetHandle();
    const CaughtScriptingException caught = CatchScriptingException([&] { PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, -1); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Playable Input Count cannot be a negative number.");
    // The count is rejected before anything is resized, so the two original inputs remain.
    EXPECT_EQ(playable->GetInputCount(), 2);
    PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, 3);
    EXPECT_EQ(playable->GetInputCount(), 3);
    // Growing from 2 to 3 adds the input at index 2, and a new input starts with weight zero.
    EXPECT_EQ(playable->GetInputWeight(2), 0.0f);
    PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, 0);
    EXPECT_EQ(PlayableHandleBindings::INTERNAL_CALL_GetInputCountInternal(&handle), 0);
}

TEST_F(PlayableBindings, AnInputCountPastTheLimitRaisesAndAllocatesNothing)
{
    const PlayableHandle handle = playable->GetHandle();
    // One past the limit (65537), a very large count (1073741824) and the largest int32_t. The
    // last two would show up as huge allocations if the inputs were resized before the check.
    for (int32_t count : {kMaxPlayableInputCount + 1, 1 << 30, INT32_MAX})
    {
        CaughtScriptingException caught;
        // Records the biggest single allocation made while the call runs. The bound below is 4 <<
        // 20, or 4194304 bytes, which leaves room for building the exception but not for an array
        // sized by the huge counts.
        const size_t largest = LargestAllocationDuring(
            [&] { caught = CatchScriptingException([&] { PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, count); }); });
        EXPECT_EQ(caught.className, "System.ArgumentException") << count;
        EXPECT_EQ(caught.message, "Playable Input Count cannot be more than 65536.") << count;
        EXPECT_EQ(playable->GetInputCount(), 2) << count;
        EXPECT_LT(largest, size_t{4} << 20) << count;
    }
    // The limit itself is a count like any other.
    PlayableHandleBindings::INTERNAL_CALL_SetInputCountInternal(&handle, kMaxPlayableInputCount);
    EXPECT_EQ(playable->GetInputCount(), kMaxPlayableInputCount);
    // The native setter enforces the same limit but reports it by returning false instead of
    // raising, and it keeps the current count.
    EXPECT_FALSE(playable->SetInputCount(kMaxPlayableInputCount + 1));
    EXPECT_EQ(playable->GetInputCount(), kMaxPlayableInputCount);
}

TEST_F(PlayableBindings, TheTypeOfAPlayableIsItsScriptClassOrThePlayableClass)
{
    ScriptingClassPtr scripted = TestClass("Scripted");
    ASSERT_NE(scripted, nullptr);
    // The type binding should answer with the core table's class for a playable without script, so
    // the comparisons below only mean something if that entry is this image's Playable.
    ASSERT_EQ(GetCoreModuleScriptingClasses().playable, TestClass("Playable"));
    const PlayableHandle plain = playable->GetHandle();
    // Same native type as the plain playable, but with a script instance attached. The reported
    // type then follows the instance's class, not the native type.
    const PlayableHandle script = graph->CreatePlayable<Playable>(ScriptingObjectNew(scripted), kPlayableTypeGeneric)->GetHandle();
    EXPECT_EQ(ScriptingClassFromSystemType(PlayableHandleBindings::INTERNAL_CALL_GetPlayableTypeOf(&plain)), TestClass("Playable"));
    EXPECT_EQ(ScriptingClassFromSystemType(PlayableHandleBindings::INTERNAL_CALL_GetPlayableTypeOf(&script)), scripted);
}

TEST_F(PlayableBindings, TheTypeOfAScriptOutputIsTheScriptOutputClass)
{
    const PlayableOutputHandle handle = output->GetHandle();
    EXPECT_TRUE(PlayableOutputHandleBindings::INTERNAL_CALL_IsValidInternal(&handle));
    EXPECT_EQ(ScriptingClassFromSystemType(PlayableOutputHandleBindings::INTERNAL_CALL_GetPlayableOutputTypeOf(&handle)),
              TestClass("ScriptPlayableOutput"));
    // The class test accepts the exact class and its base, and refuses an unrelated class from the
    // same image.
    EXPECT_TRUE(output->IsOfClass(TestClass("ScriptPlayableOutput")));
    EXPECT_TRUE(output->IsOfClass(TestClass("PlayableOutput")));
    EXPECT_FALSE(output->IsOfClass(TestClass("Playable")));
}

TEST_F(PlayableBindings, CreatingOnADefaultGraphRaisesTheCreateGraphText)
{
    const PlayableGraphHandle handle = DefaultHandle<PlayableGraph>();
    PlayableHandle created;
    const CaughtScriptingException caught =
        CatchScriptingException([&] { PlayableGraphBindings::INTERNAL_CALL_CreatePlayableHandleInternal(&handle, &created); });
    EXPECT_EQ(caught.className, "System.InvalidOperationException");
    EXPECT_THAT(caught.message, ::testing::HasSubstr("CreateGraph method"));
    // The out handle must still have no node after the raise, so a caller that catches the
    // exception is not left holding a half-made playable.
    EXPECT_EQ(created.node, nullptr);
}

TEST_F(PlayableBindings, ACreatedPlayableCountsInItsGraphAndMarksItsTopologyChanged)
{
    // With the pools warm the playable itself is the one new allocation.
    StalePlayable();
    // The baseline is read after the warm-up, so memory the pools acquired on first use is not
    // counted as part of the new playable.
    const uint64_t directorBlocks = GetLiveAllocationCount(kMemDirector);
    PlayableHandle created;
    EXPECT_TRUE(PlayableGraphBindings::INTERNAL_CALL_CreatePlayableHandleInternal(&graphHandle, &created));
    ASSERT_TRUE(created.IsValid());
    Playable* made = created.GetObject();
    EXPECT_EQ(GetLiveAllocationCount(kMemDirector), directorBlocks + 1);
    // The playable's address must be a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(made) % 16, 0u);
    EXPECT_EQ(graph->GetPlayableCount(), 2);
    EXPECT_EQ(made->GetGraph(), graph);
    EXPECT_EQ(made->GetPlayableType(), kPlayableTypeGeneric);
    EXPECT_EQ(made->GetScriptInstance(), nullptr);
    // A new playable starts with its connections marked as changed, before anything has been
    // connected to it.
    EXPECT_NE(made->GetFlags() & kPlayableConnectionsChanged, 0u);

    // The first evaluation that reaches it reports the changed topology.
    ASSERT_TRUE(ConnectPlayables(made, playable, 0, 0));
    // Cleared first, so that finding the mark set afterwards proves the evaluation set it.
    output->ClearSourceChanged();
    graph->Evaluate(kEvaluatePhase, 0, 0, 0.0);
    EXPECT_TRUE(output->HasSourceChanged());
    // Evaluation consumes the flag once it has reported the change, so the same change is not
    // reported again on the next pass.
    EXPECT_EQ(made->GetFlags() & kPlayableConnectionsChanged, 0u);
}

TEST_F(PlayableBindings, AScriptOutputsHashIsTheComplementedCRC32OfItsName)
{
    const char* name = "Animation Output";
    PlayableOutputHandle handle;
    EXPECT_TRUE(PlayableGraphBindings::INTERNAL_CALL_CreateScriptOutputInternal(&graphHandle, ScriptingStringNew(name), &handle));
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(graph->GetOutputCount(), 2);
    EXPECT_EQ(handle.GetObject()->GetGraph(), graph);
    // zlib's crc32 started from 0 inverts the register before and after the bytes, which is the
    // complement the hash must match. strlen leaves the terminating zero out, so only the visible
    // characters are hashed.
    EXPECT_EQ(handle.GetObject()->GetNameHash(), crc32(0, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name))));
    PlayableOutputHandle empty;
    PlayableGraphBindings::INTERNAL_CALL_CreateScriptOutputInternal(&graphHandle, ScriptingStringNew(""), &empty);
    EXPECT_EQ(empty.GetObject()->GetNameHash(), 0u);
}

TEST_F(PlayableBindings, ConnectingAScriptPlayableIntoARunningMultiThreadedGraphRaises)
{
    // The restriction applies only to a graph that is running and multi-threaded, so both
    // conditions are established before the connection is tried.
    graph->Play();
    ASSERT_TRUE(graph->IsMultiThreaded());
    Playable* scripted = graph->CreatePlayable<Playable>(ScriptingObjectNew(TestClass("Scripted")), kPlayableTypeGeneric);
    // Carrying script code is what makes this playable single-threaded. Without that the
    // connection below would be allowed.
    ASSERT_FALSE(scripted->CanRunMultiThreaded());
    const CaughtScriptingException caught = CatchScriptingException([&] { ConnectPlayablesOrRaise(scripted, playable, 0, 0); });
    EXPECT_EQ(caught.className, "System.InvalidOperationException");
    EXPECT_EQ(caught.message, "Connecting a single-threaded Playable to a running multi-threaded PlayableGraph is not supported.  Stop the "
                              "PlayableGraph first, then connect the Playable.");
    // Both ends are checked, because a connection touches the input of one playable and the output
    // of the other, and a refused one must leave neither half linked.
    EXPECT_EQ(playable->GetInput(0), nullptr);
    EXPECT_EQ(scripted->GetOutput(0), nullptr);

    // Once the graph is stopped, the very same connection with the same ports succeeds, which
    // shows the running state was the only obstacle.
    graph->Stop();
    bool connected = false;
    EXPECT_FALSE(CatchScriptingException([&] { connected = ConnectPlayablesOrRaise(scripted, playable, 0, 0); }).Raised());
    EXPECT_TRUE(connected);
    EXPECT_EQ(playable->GetInput(0), scripted);
}

TEST_F(PlayableBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<PlayablesInternalCalls>;
    // Pins the size of the call table at compile time, so adding or removing an entry stops the
    // build until this number is updated.
    static_assert(Table::count == 12);
    // Registration has to come before the lookups, which resolve calls by their full managed name.
    RegisterInternalCallList();
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
    const PlayableHandle handle = playable->GetHandle();
    // A non-null result only shows that a name resolves to something. Calling one by name with a
    // live handle also shows that it leads to a working body; the return type and argument must
    // match that body's signature.
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal", &handle));
}
} // namespace
