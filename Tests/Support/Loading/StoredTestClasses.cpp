/*
 * Defines serializable classes for loading tests, with a shared log of their AwakeAfterLoad calls.
 * Each such call appends the object's ID, class name, mode and current restrictions through
 * Record. A listener empties the log before each test, so a test sees only its own entries.
 * StoredAsset also offers two callbacks, one at the end of a read and one on awake, that let a
 * test run code in the middle of loading.
 */
#include "Tests/Support/Loading/StoredTestClasses.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/SerializeTraitsStdVector.h"

std::vector<AwakeRecord>& AwakeLog()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::vector<AwakeRecord> log;
    return log;
}

namespace
{
// Every case starts with an empty log.
class AwakeLogReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { AwakeLog().clear(); }
};

// Runs during static initialisation. Append hands the listener to GoogleTest, which deletes it.
const bool s_AwakeLogResetInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AwakeLogReset);
    return true;
}();
}

namespace
{
void Record(const Object& object, int mode)
{
    // The restrictions are read at the moment of the call, so the entry shows those in force while
    // the object awoke.
    AwakeLog().push_back({object.GetInstanceID(), object.GetTypeRecord()->className, mode, GetExecutionRestrictions()});
}
}

template <class TransferFunction>
void StoredAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
    transfer.Transfer(speed, "m_Speed");
    transfer.Transfer(small, "m_Small");
    transfer.Align();
    transfer.Transfer(other, "m_Other");
    transfer.Transfer(links, "m_Links", kMetaFlagStrongReference);
    transfer.Transfer(colour, "m_Colour");
    transfer.Transfer(precise, "m_Precise");
    // Comes after the last field, so the callback sees the values read and can change them.
    if (transfer.IsReading() && s_OnRead != nullptr)
        s_OnRead(*this);
}

// Shared by all instances: a test that sets it must put null back, or later reads call it too.
void (*StoredAsset::s_OnRead)(StoredAsset& self) = nullptr;

void StoredAsset::Reset()
{
    // Counts the calls; of the stored fields, only value and speed are put back to zero here.
    ++resets;
    value = 0;
    speed = 0.0f;
}

void StoredAsset::AwakeAfterLoad(int mode)
{
    // Recorded before the callback, so this entry precedes those of objects the callback awakens.
    Record(*this, mode);
    if (onAwake != nullptr)
        onAwake(*this);
}

KESTU_IMPLEMENT_TRANSFER(StoredAsset)
KESTU_REGISTER_TEST_CLASS(StoredAsset, kStoredAssetClassID);

template <class TransferFunction>
void StoredManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(setting, "m_Setting");
}

void StoredManager::AwakeAfterLoad(int mode) { Record(*this, mode); }

KESTU_IMPLEMENT_TRANSFER(StoredManager)
KESTU_REGISTER_TEST_CLASS(StoredManager, kStoredManagerClassID);

void RowTexture2D::AwakeAfterLoad(int mode) { Record(*this, mode); }
KESTU_REGISTER_TEST_CLASS(RowTexture2D, kStoredTextureClassID);

// Class must declare Transfer, AwakeAfterLoad and a value member. Row is the name it is registered
// as, so RowShader is registered as Shader.
#define KESTU_STORED_ROW_STANDIN_BODY(Class, Row)              \
    template <class TransferFunction>                          \
    void Class::Transfer(TransferFunction& transfer)           \
    {                                                          \
        Super::Transfer(transfer);                             \
        transfer.Transfer(value, "m_Value");                   \
    }                                                          \
    void Class::AwakeAfterLoad(int mode) { Record(*this, mode); } \
    KESTU_IMPLEMENT_TRANSFER(Class)                            \
    KESTU_REGISTER_NATIVE_CLASS_AS(Class, Row);
KESTU_STORED_ROW_STANDIN_BODY(RowGameObject, GameObject)
KESTU_STORED_ROW_STANDIN_BODY(RowTransform, Transform)
KESTU_STORED_ROW_STANDIN_BODY(RowShader, Shader)
KESTU_STORED_ROW_STANDIN_BODY(RowMaterial, Material)
KESTU_STORED_ROW_STANDIN_BODY(RowScriptBehaviour, VurdelBehaviour)
KESTU_STORED_ROW_STANDIN_BODY(RowScript, VurdelScript)
