/*
 * Checks that managed async operation objects forward to the native operation in m_Ptr, and that
 * finalising them destroys that operation exactly once. Destruction is observed through an atomic
 * counter owned by the test, since the operation itself is gone by then. Objects with a null m_Ptr
 * cover the unbound case, which raises on use but finalises quietly.
 */
#include <atomic>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Scripts/Engine/AsyncOperations.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace async_operation_tests
{
// A finished operation that counts its destructions; the finaliser thread
// may be the one that destroys it.
class CountedOperation : public AsyncOperation
{
public:
    CountedOperation(std::atomic<int>* destroyed) : AsyncOperation(kMemDefault), m_Destroyed(destroyed) {}
    ~CountedOperation() override { ++*m_Destroyed; }
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }
    int GetPriority() const override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

private:
    // Not owned. The counter has to outlive the operation, so tests declare it before creating
    // one.
    std::atomic<int>* m_Destroyed;
    // Starts at a value other than the 9 a test writes, so reading 9 back proves that the setter
    // got through.
    int m_Priority = 3;
};

// Stores the pointer directly in m_Ptr, which works for the request types as well as for the base.
// A null operation gives an unbound object.
template <typename T>
T* NewBound(void* operation)
{
    auto* managed = static_cast<T*>(vurdel::NewObject(vurdel::ClassOf<T>()));
    managed->m_Ptr = operation;
    return managed;
}

using AsyncOperationTest = ScriptEngineTest;

TEST_F(AsyncOperationTest, TheMembersForwardToTheOperation)
{
    std::atomic<int> destroyed{0};
    auto* operation = KESTU_NEW(CountedOperation, kMemDefault)(&destroyed);
    AsyncOperation_t* managed = NewBound<AsyncOperation_t>(operation);
    EXPECT_TRUE(AsyncOperation_get_isDone(managed));
    EXPECT_EQ(AsyncOperation_get_progress(managed), 1.0f);
    AsyncOperation_set_priority(managed, 9);
    EXPECT_EQ(AsyncOperation_get_priority(managed), 9);
    EXPECT_TRUE(AsyncOperation_get_allowSceneActivation(managed));
    // Finalising destroys the native operation, so the test must not delete it, and the managed
    // object is not used after this.
    AsyncOperation_Finalize(managed);
    EXPECT_EQ(destroyed, 1);

    // A request type stands in for the base here, and its null m_Ptr must raise a managed
    // exception instead of being dereferenced.
    AsyncOperation_t* unbound = NewBound<AssetBundleRequest_t>(nullptr);
    const CaughtScriptingException caught = CatchScriptingException([&] { AsyncOperation_get_progress(unbound); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "GetRef");
}

TEST_F(AsyncOperationTest, TheCollectorReleasesAFinishedOperationOnce)
{
    std::atomic<int> destroyed{0};
    // Made on a thread of its own, so no stack of this one keeps the object.
    RunOnAttachedThread([&] { NewBound<AsyncOperation_t>(KESTU_NEW(CountedOperation, kMemDefault)(&destroyed)); });
    CollectAndFinalize();
    EXPECT_EQ(destroyed, 1);
    // A second collection finds nothing left to release; a count of 2 would mean a double
    // destruction.
    CollectAndFinalize();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AsyncOperationTest, ARequestNeverBoundFinalisesSilently)
{
    // Capturing starts before the objects exist, so that a message from any stage up to their
    // finalisation is caught.
    CapturedLog log;
    RunOnAttachedThread([] {
        NewBound<AssetBundleRequest_t>(nullptr);
        NewBound<AssetBundleCreateRequest_t>(nullptr);
    });
    CollectAndFinalize();
    EXPECT_TRUE(log.Entries().empty());
}
}
