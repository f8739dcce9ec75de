/*
 * Feeds hand-written command streams to a worker and checks what reaches a recording device.
 * Encoders append to a ring, the writes are published, and the worker then executes them on the
 * calling thread, so every step is deterministic and its depth, current stream and fence can be
 * inspected between commands. The tests cover moving between streams, through nested display lists
 * and pooled side streams, as well as the limits at which a command is refused. The stream pool is
 * also tested by itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStreamPool.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// The worker driven on the test's own thread: commands written with the
// generated encoders into a ring, then executed one at a time (or by the
// command loop up to a quit) on the recording device.

namespace
{

struct WorkerRig
{
    WorkerRig() : worker(kGfxDisplayListNestingLimit, &ring.stream) { worker.SetRealDevice(&real, false); }

    // Runs the next count commands.
    void Run(int count)
    {
        // The worker reads published data, so this has to come before the first command. With no
        // second thread to write more, count must not exceed the number of commands written.
        ring.stream.PublishWrites();
        for (int index = 0; index < count; ++index)
            worker.RunCommand();
    }
    void Viewport(int32_t x) { GfxEncode::SetViewport(ring.writer, GfxRectRecord{x, 0, 1, 1}); }

    RecordingGfxDevice real{kRecordingRenderer};
    // The worker is constructed with the address of this stream, so the ring has to be declared,
    // and thus built, before it.
    TestStream ring;
    GfxDeviceWorker worker;
};

// A list recorded by hand: a viewport change, an optional call of another list, another viewport.
ThreadedDisplayList* MakeList(GfxDeviceClient& client, int32_t before, ThreadedDisplayList* calls, int32_t after)
{
    TestStream recording(0, ThreadedStreamBuffer::kModeGrowable);
    GfxEncode::SetViewport(recording.writer, GfxRectRecord{before, 0, 1, 1});
    if (calls != nullptr)
        GfxEncode::CallDisplayList(recording.writer, calls, nullptr, 0);
    GfxEncode::SetViewport(recording.writer, GfxRectRecord{after, 0, 1, 1});
    // This command is what sends the worker back to the caller; without it, reading would run past
    // the recorded data.
    GfxEncode::EndOfDisplayList(recording.writer);
    ThreadedDisplayList* list =
        KESTU_NEW(ThreadedDisplayList, kMemGfxDevice)(client, recording.stream.GetBuffer(), recording.stream.GetRecordedSize(), DisplayListPatchTables{});
    if (calls != nullptr)
    {
        // As a recording does: the list keeps the lists it calls alive.
        calls->Retain();
        // The reference added above now belongs to the list and is dropped with it: a called list
        // counts 2 while its caller lives and 1 after that.
        list->HoldCalledList(calls);
    }
    return list;
}

std::vector<std::string> Viewports(std::initializer_list<int> xs)
{
    std::vector<std::string> lines;
    for (int x : xs)
        lines.push_back("SetViewport((" + std::to_string(x) + " 0 1 1))");
    return lines;
}
}

TEST(GfxDeviceWorker, ReadPositionsGoBackAfterEvery128thCommandWhenNoCommandPublishes)
{
    struct Case
    {
        int commandsBeforeQuit;
        bool published;
    };
    // The quit counts as a command too: 127 + 1 reaches the 128th and publishes the position,
    // while 126 + 1 stops at 127 and leaves it at 0.
    for (const Case& c : {Case{127, true}, Case{126, false}})
    {
        WorkerRig rig;
        // The filler has to be a command that does not publish the read position itself, or the
        // count would not matter.
        for (int index = 0; index < c.commandsBeforeQuit; ++index)
            GfxEncode::SetViewMatrix(rig.ring.writer, Matrix4x4f::identity);
        GfxEncode::Quit(rig.ring.writer);
        const uint32_t end = rig.ring.stream.GetWritePosition();
        rig.ring.stream.PublishWrites();
        rig.worker.Run();
        EXPECT_EQ(rig.ring.stream.GetPublishedReadPosition(), c.published ? end : 0u) << c.commandsBeforeQuit;
    }
}

TEST(GfxDeviceWorker, AFenceAtTheLargestValueWrapsToOne)
{
    struct Case
    {
        uint32_t before, after;
    };
    // Adding 1 to 0xFFFFFFFF gives 0, which is skipped in favour of 1, matching the client's
    // numbering; otherwise the two sides would drift apart after a wrap.
    for (const Case& c : {Case{0, 1}, Case{41, 42}, Case{0xFFFFFFFFu, 1}})
    {
        WorkerRig rig;
        rig.worker.SetFenceForTesting(c.before);
        GfxEncode::InsertCPUFence(rig.ring.writer);
        rig.Run(1);
        EXPECT_EQ(rig.worker.GetExecutedFence(), c.after);
    }
}

TEST(GfxDeviceWorker, BufferWritesPastTheEndAreRefusedAndOnesEndingAtTheEndAreDone)
{
    struct Case
    {
        uint64_t offset, size;
        bool done;
    };
    // The buffer holds 16 bytes. Offset 1 with size 16 ends at 17 and is refused; 8 with 8 ends
    // exactly at 16 and is done. Offset 17 with size 0 writes nothing but still starts past the
    // end, so it is refused too.
    for (const Case& c : {Case{1, 16, false}, Case{0, 17, false}, Case{17, 0, false}, Case{0, 16, true}, Case{8, 8, true}})
    {
        WorkerRig rig;
        CapturedLog log;
        GfxBufferDesc desc{};
        desc.size = 16;
        ThreadedBuffer proxy(desc);
        proxy.realBuffer = rig.real.CreateBuffer(desc, nullptr, 0);
        rig.real.ClearLog();
        std::vector<uint8_t> bytes(c.size, 7);
        GfxEndBufferWriteRecord write{&proxy, c.offset, c.size};
        GfxEncode::EndBufferWrite(rig.ring.writer, write, bytes.data());
        rig.Run(1);
        EXPECT_EQ(log.CountContaining("Illegal offset/size in BeginBufferWrite()"), c.done ? 0u : 1u) << c.offset << "+" << c.size;
        // A refused write must not even begin: there are either both calls or neither, never an
        // unmatched begin.
        EXPECT_EQ(rig.real.LogOf({"BeginBufferWrite", "EndBufferWrite"}).size(), c.done ? 2u : 0u) << c.offset << "+" << c.size;
        rig.real.DeleteBuffer(proxy.realBuffer);
    }
}

TEST(GfxDeviceWorker, ContinuingOnANullStreamKeepsTheCurrentStream)
{
    WorkerRig rig;
    GfxEncode::ContinueStream(rig.ring.writer, nullptr);
    rig.Viewport(5);
    rig.Run(2);
    // A null target is ignored, and the viewport after it is still read from the same ring.
    EXPECT_EQ(rig.worker.GetCurrentStream(), &rig.ring.stream);
    EXPECT_EQ(rig.real.LogOf({"SetViewport"}), Viewports({5}));
}

TEST(GfxDeviceWorker, AListCallingAListReturnsToTheOuterListThenToTheMainStream)
{
    WorkerRig rig;
    GfxDeviceClient client(kMemGfxDevice, false, 0, 0);
    ThreadedDisplayList* inner = MakeList(client, 2, nullptr, 3);
    ThreadedDisplayList* outer = MakeList(client, 1, inner, 4);
    // A call command in the ring uses up one reference to the list, so this one is given away and
    // the test keeps its own. The direct call further down takes none, which is why the count ends
    // at 1.
    outer->Retain();
    GfxEncode::CallDisplayList(rig.ring.writer, outer, nullptr, 0);
    rig.Viewport(5);
    rig.Run(3); // the call, the outer list's first viewport, the inner call
    EXPECT_EQ(rig.worker.GetDepth(), 2);
    rig.Run(3); // the inner list's two viewports and its end
    EXPECT_EQ(rig.worker.GetDepth(), 1);
    rig.Run(2); // the outer list's last viewport and its end
    EXPECT_EQ(rig.worker.GetDepth(), 0);
    EXPECT_EQ(rig.worker.GetCurrentStream(), &rig.ring.stream);
    // The remaining command lies in the main stream, behind the list call, and shows that reading
    // resumed just after it.
    rig.Run(1);
    EXPECT_EQ(rig.real.LogOf({"SetViewport"}), Viewports({1, 2, 3, 4, 5}));
    // Played directly, both lists run whole before the call returns.
    rig.real.ClearLog();
    rig.worker.CallDisplayList(outer);
    EXPECT_EQ(rig.real.LogOf({"SetViewport"}), Viewports({1, 2, 3, 4}));
    EXPECT_EQ(outer->GetRefCount(), 1);
    EXPECT_EQ(inner->GetRefCount(), 2); // its own and the outer list's
    outer->Release();
    EXPECT_EQ(inner->GetRefCount(), 1);
    inner->Release();
}

TEST(GfxDeviceWorker, AListCallPastTheNestingLimitIsRefusedAndNotPlayed)
{
    WorkerRig rig;
    CapturedLog log;
    GfxDeviceClient client(kMemGfxDevice, false, 0, 0);
    std::vector<ThreadedDisplayList*> lists;
    ThreadedDisplayList* next = nullptr;
    // Built from the inside out, since a list needs the one it calls to exist: level 5 comes first
    // and level 1, the outermost, is left in next.
    for (int level = 5; level >= 1; --level)
    {
        next = MakeList(client, level * 10, next, level * 10 + 1);
        lists.push_back(next);
    }
    rig.worker.CallDisplayList(next);
    EXPECT_EQ(log.CountContaining("Display list nested deeper than 4 levels"), 1u);
    // Levels 1 to 4 play their first viewports, the call to level 5 is refused, and so 50 and 51
    // are missing. The callers then carry on with their second viewports from 41 back to 11, so a
    // refusal skips the list without ending the ones around it.
    EXPECT_EQ(rig.real.LogOf({"SetViewport"}), Viewports({10, 20, 30, 40, 41, 31, 21, 11}));
    EXPECT_EQ(rig.worker.GetDepth(), 0);
    // Each list but the outermost is also held by the list that calls it.
    for (size_t index = 0; index < lists.size(); ++index)
        EXPECT_EQ(lists[index]->GetRefCount(), index + 1 < lists.size() ? 2 : 1);
    // From the outermost inwards: releasing a list destroys it and drops its hold on the next,
    // whose count goes from 2 to 1 just before its own release here.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list)
        (*list)->Release();
}

TEST(GfxDeviceWorkerDeathTest, AnUnknownIdLogsBothIdsAndEndsTheRun)
{
    // This style runs the child by starting the test program afresh, not by carrying on from a
    // plain fork, which is more robust when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WorkerRig rig;
    rig.Viewport(1);
    // Written raw, because no encoder would produce an id without a handler.
    rig.ring.writer.PutU32(99999);
    // The pattern is matched against the child's standard error, so the console has to be
    // redirected inside the statement. The viewport, id 10027, runs normally and becomes the "last
    // command" in the message; the second command then ends the process with code 1.
    EXPECT_EXIT(
        {
            SetConsoleHook(&ConsoleToStandardError);
            rig.Run(2);
        },
        ::testing::ExitedWithCode(1), "Gfx command not handled: 99999 \\(Last command: 10027\\)");
}

TEST(GfxDeviceWorker, ConstantBufferCommandsWithMoreThan16RecordsAreRefused)
{
    // 16 is the largest count accepted and 17 the first refused; a refused command reaches the
    // device with none of its records.
    for (uint32_t count : {16u, 17u})
    {
        WorkerRig rig;
        CapturedLog log;
        std::vector<ClientComputeConstantBuffer> records(count, ClientComputeConstantBuffer{nullptr, 64, 0});
        std::vector<GfxPointer> pointers;
        // Pointers into the vector are stored, so it must not grow after this loop.
        for (ClientComputeConstantBuffer& record : records)
            pointers.push_back(&record);
        GfxEncode::CreateComputeConstantBuffers(rig.ring.writer, count, pointers.data());
        rig.Run(1);
        const bool refused = count > kMaxComputeConstantBuffersPerCall;
        EXPECT_EQ(log.CountContaining("more than 16 buffers refused"), refused ? 1u : 0u) << count;
        EXPECT_EQ(rig.real.LogOf({"CreateComputeConstantBuffers"}).size(), refused ? 0u : 1u) << count;
    }
}

TEST(GfxCommandStreamPool, StreamsAreReusedRewoundAndOnlyAStreamInUseGoesBack)
{
    CapturedLog log;
    ThreadedStreamBuffer foreign(ThreadedStreamBuffer::kModeGrowable, 0);
    {
        // The inner scope ends the pool's life before the last check, because the message about
        // streams still in use comes from its destruction.
        GfxCommandStreamPool pool;
        ThreadedStreamBuffer* first = pool.Acquire();
        ThreadedStreamBuffer* second = pool.Acquire();
        EXPECT_NE(first, second);
        // Puts something in the stream, so that the write position of 0 after the next Acquire
        // proves a rewind.
        first->WriteValueType<uint32_t>(7);
        EXPECT_TRUE(pool.Return(first));
        EXPECT_EQ(pool.Acquire(), first);
        EXPECT_EQ(first->GetWritePosition(), 0u);
        EXPECT_TRUE(pool.Return(first));
        EXPECT_FALSE(pool.Return(first)) << "returned twice";
        EXPECT_FALSE(pool.Return(&foreign)) << "never from the pool";
        EXPECT_EQ(log.CountContaining("not in use: refused"), 2u);
        EXPECT_EQ(pool.CountFree(), 1u);
        // The second stream is deliberately never returned; it is the "1 streams" reported at
        // shut-down.
        EXPECT_EQ(pool.CountInUse(), 1u);
    }
    EXPECT_EQ(log.CountContaining("1 streams still in use at shut-down"), 1u);
}

TEST(GfxDeviceWorker, AStreamTheMainStreamContinuesOnLeadsBackToTheMainStreamAndStaysInUseOnTheMainThread)
{
    struct Case
    {
        const char* what;
        bool returnsItself;
        size_t errors;
    };
    const ThreadId savedMain = GetMainThreadID();
    // The test's thread poses as the main thread, where a finished stream stays in use instead of
    // going back to the pool. The old id is restored at the end, as it is global.
    SetMainThreadID(GetCurrentThreadID());
    for (const Case& c : {Case{"the stream hands itself back", true, 0}, Case{"its end names another stream", false, 1}})
    {
        WorkerRig rig;
        CapturedLog log;
        ThreadedStreamBuffer* side = rig.worker.GetStreamPool().Acquire();
        GfxStreamWriter writer;
        writer.stream = side;
        GfxEncode::SetViewport(writer, GfxRectRecord{2, 0, 1, 1});
        GfxEncode::ReturnStream(writer, c.returnsItself ? side : &rig.ring.stream);
        side->PublishWrites();
        rig.Viewport(1);
        GfxEncode::ContinueStream(rig.ring.writer, side);
        rig.Viewport(3);
        // Five commands over two streams: viewport 1, the continue, viewport 2, the return,
        // viewport 3.
        rig.Run(5);
        EXPECT_EQ(rig.real.LogOf({"SetViewport"}), Viewports({1, 2, 3})) << c.what;
        EXPECT_EQ(rig.worker.GetCurrentStream(), &rig.ring.stream) << c.what;
        EXPECT_EQ(rig.worker.GetStreamPool().CountInUse(), 1u) << c.what;
        // A return that names the wrong stream is reported, but the worker still goes back to the
        // main stream, as the same viewports in both cases show.
        EXPECT_EQ(log.CountContaining("names another stream"), c.errors) << c.what;
        // The stream is still marked in use, so it is handed back by hand before the rig and its
        // pool are destroyed.
        rig.worker.GetStreamPool().Return(side);
    }
    SetMainThreadID(savedMain);
}
