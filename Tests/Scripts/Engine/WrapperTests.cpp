/*
 * Follows calls from a script-side wrapper to a native body and back. KESTU_ICALL finds the body
 * by the text of its signature, and the body reaches the native object through the pointer kept in
 * the script object. The suite setup registers the three Holder bodies. Late and Raced are
 * registered inside their own cases, because those cases depend on the state of the call before
 * its first successful use.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/Engine/Vector.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

// The wrapper convention end to end: translated wrappers as Scripts/Engine
// writes them, over bodies this file registers by hand (registering nothing
// from the table, so a test decides what is there).
namespace WrapperTestBindings
{
// Plays the engine object behind a Holder. The tests keep it on their stack, so it must outlive
// the calls made through the Holder.
struct NativeHolder
{
    int32_t value;
    Vector3_t position;
};

// The conversion raises when the stored pointer is null, so the member access after it is not
// reached.
int32_t get_value(VurdelObject* self) { return ScriptingObjectToNativeOrThrow<NativeHolder>(&self)->value; }
// Copies the value out at once, so the address passed in need only stay valid during the call.
void INTERNAL_set_position(VurdelObject* self, const Vector3_t* value) { ScriptingObjectToNativeOrThrow<NativeHolder>(&self)->position = *value; }
void INTERNAL_get_position(VurdelObject* self, Vector3_t* value) { *value = ScriptingObjectToNativeOrThrow<NativeHolder>(&self)->position; }
int32_t Answer() { return 42; }
int32_t RacedAnswer() { return 7; }
}

namespace
{
struct WrapperTestInternalCalls
{
    static constexpr const char* name = "WrapperTest";
    // Three Holder calls plus Late and Raced.
    static constexpr size_t expectedCount = 5;
};
}
// Both names must be defined before the include below, which builds the family from them.
#define ICALL_FAMILY WrapperTestInternalCalls
#define ICALL_FAMILY_FILE "Tests/Scripts/Engine/WrapperTestBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"

namespace
{
struct Holder_t : VurdelObject
{
    // Address of the NativeHolder; null marks a destroyed object.
    void* m_CachedPtr;
};

// The translated members of KestuEngine.Tests.Holder and Late.
int32_t Holder_get_value(Holder_t* self)
{
    // The macro gives the function to call, and the second pair of parentheses calls it.
    return KESTU_ICALL(WrapperTestInternalCalls, "KestuEngine.Tests.Holder::get_value()")(self);
}
void Holder_INTERNAL_set_position(Holder_t* self, Vector3_t* value)
{
    KESTU_ICALL(WrapperTestInternalCalls, "KestuEngine.Tests.Holder::INTERNAL_set_position(KestuEngine.Vector3&)")(self, value);
}
void Holder_INTERNAL_get_position(Holder_t* self, Vector3_t* value)
{
    KESTU_ICALL(WrapperTestInternalCalls, "KestuEngine.Tests.Holder::INTERNAL_get_position(KestuEngine.Vector3&)")(self, value);
}
// The value-type property's forwarders: a local copy, its address passed.
void Holder_set_position(Holder_t* self, Vector3_t value) { Holder_INTERNAL_set_position(self, &value); }
Vector3_t Holder_get_position(Holder_t* self)
{
    // The native side fills this local through its address, and the caller receives a copy.
    Vector3_t value{};
    Holder_INTERNAL_get_position(self, &value);
    return value;
}
int32_t Late_Answer() { return KESTU_ICALL(WrapperTestInternalCalls, "KestuEngine.Tests.Late::Answer()")(); }
int32_t Raced_Answer() { return KESTU_ICALL(WrapperTestInternalCalls, "KestuEngine.Tests.Raced::Answer()")(); }

VURDEL_CLASS(Holder_t, "KestuEngine.WrapperTests.dll", "public class KestuEngine.Tests.Holder")
{
    VURDEL_FIELD("private IntPtr m_CachedPtr", m_CachedPtr);
}

class WrapperTest : public ScriptEngineTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one in the base, whose setup would be skipped without the
        // explicit call.
        ScriptEngineTest::SetUpTestSuite();
        for (const char* name : {"KestuEngine.Tests.Holder::get_value", "KestuEngine.Tests.Holder::INTERNAL_set_position",
                                 "KestuEngine.Tests.Holder::INTERNAL_get_position"})
        {
            // The position of the name in the family's table picks the body, so the Holder calls
            // must hold places 0 to 2 there, in the order of the array below.
            const size_t index = FindInternalCallIndex(InternalCallTable<WrapperTestInternalCalls>::names, name);
            const void* bodies[] = {reinterpret_cast<const void*>(&WrapperTestBindings::get_value),
                                    reinterpret_cast<const void*>(&WrapperTestBindings::INTERNAL_set_position),
                                    reinterpret_cast<const void*>(&WrapperTestBindings::INTERNAL_get_position)};
            RegisterInternalCall(name, bodies[index]);
        }
    }

    Holder_t* NewHolder(WrapperTestBindings::NativeHolder* native)
    {
        auto* holder = static_cast<Holder_t*>(vurdel::NewObject(vurdel::ClassOf<Holder_t>()));
        // The Holder borrows the native object and does not free it.
        holder->m_CachedPtr = native;
        return holder;
    }
};

TEST_F(WrapperTest, AnUnregisteredCallFailsEachTimeUntilItIsRegistered)
{
    // The second attempt shows that a failed lookup is not remembered as an answer.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const CaughtScriptingException caught = CatchScriptingException([] { Late_Answer(); });
        EXPECT_EQ(caught.className, "System.MissingMethodException");
        EXPECT_EQ(caught.message, "KestuEngine.Tests.Late::Answer()");
    }
    // The bare name serves the caller's text with its signature.
    RegisterInternalCall("KestuEngine.Tests.Late::Answer", reinterpret_cast<const void*>(&WrapperTestBindings::Answer));
    // The same wrapper that failed above now finds the body, without being reset.
    EXPECT_EQ(Late_Answer(), 42);
}

TEST_F(WrapperTest, ADestroyedObjectRaisesAnEmptyNullReference)
{
    WrapperTestBindings::NativeHolder native{5, {}};
    Holder_t* holder = NewHolder(&native);
    EXPECT_EQ(Holder_get_value(holder), 5);
    // The script object itself is still there; only its native half is gone, which is the state
    // the exception reports.
    holder->m_CachedPtr = nullptr;
    const CaughtScriptingException caught = CatchScriptingException([&] { Holder_get_value(holder); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "");
}

TEST_F(WrapperTest, AValueSetterPassesACopy)
{
    WrapperTestBindings::NativeHolder native{};
    Holder_t* holder = NewHolder(&native);
    Vector3_t position{1, 2, 3};
    Holder_set_position(holder, position);
    // Changes the caller's variable after the call; the native position must keep its 1.
    position.x = 9;
    EXPECT_EQ(native.position.x, 1.0f);
    Vector3_t read = Holder_get_position(holder);
    // The same check for reading: the native y must stay 2 when the returned copy changes.
    read.y = 7;
    EXPECT_EQ(native.position.y, 2.0f);
    EXPECT_TRUE(Vector3_op_Equality(Holder_get_position(holder), Vector3_t{1, 2, 3}));
}

// Under ThreadSanitizer: threads binding one slot at once store the same
// function without a data race.
TEST_F(WrapperTest, ThreadsBindOneWrapperTogether)
{
    RegisterInternalCall("KestuEngine.Tests.Raced::Answer", reinterpret_cast<const void*>(&WrapperTestBindings::RacedAnswer));
    // Counts the threads that have arrived, so that they all make their first call close together.
    // A thread that started alone could finish binding before the others began.
    std::atomic<int> ready{0};
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
    {
        threads.emplace_back([&] {
            // Attaches the new thread to the script runtime before it calls into it.
            RunOnAttachedThread([&] {
                ready.fetch_add(1);
                // Each thread adds itself before it waits, so the count is sure to reach 4 and
                // release them all.
                while (ready.load() < 4)
                {
                }
                sum.fetch_add(Raced_Answer());
            });
        });
    }
    // The lambdas hold references to ready and sum, so the threads must end before those go out of
    // scope and before the sum is read.
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 7 each; another total means that a call was lost or reached another
    // function.
    EXPECT_EQ(sum.load(), 28);
}
}
