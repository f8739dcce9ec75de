#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Class IDs of the stored test classes: below 32768, because object records
// before version 16 store class IDs as int16.
constexpr ClassID kStoredAssetClassID = 32100;
constexpr ClassID kStoredManagerClassID = 32101;
constexpr ClassID kStoredTextureClassID = 32102;

// Every AwakeAfterLoad of the recording classes, in call order.
struct AwakeRecord
{
    InstanceID instanceID;
    const char* className;
    int mode;
    int32_t restrictions; // the execution restrictions during the call
};
std::vector<AwakeRecord>& AwakeLog();

// An asset with plain values, a name, references (the list is followed by
// the reference collector) and a packed colour.
class StoredAsset : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(StoredAsset, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit StoredAsset(MemoryLabel label) : NamedObject(label) {}

    void Reset() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override { ++threadedAwakenings; }

    int32_t value = 0;
    float speed = 0.0f;
    int16_t small = 0;
    PPtr<Object> other;
    std::vector<PPtr<Object>> links;
    ColorRGBA32 colour = ColorRGBA32(0, 0, 0, 0);
    double precise = 0.0;

    int resets = 0;
    int threadedAwakenings = 0;
    // What AwakeAfterLoad does besides recording, when set.
    void (*onAwake)(StoredAsset& self) = nullptr;
    // Run by every read of any StoredAsset after its fields, when set.
    static void (*s_OnRead)(StoredAsset& self);
};

// A project-wide manager with one value.
class StoredManager : public GlobalGameManager
{
    KESTU_TEST_OBJECT_CLASS(StoredManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit StoredManager(MemoryLabel label) : GlobalGameManager(label) {}
    void AwakeAfterLoad(int mode) override;

    int32_t setting = 0;
};

// Fill the rows of engine classes these suites do not link, so that objects
// of those classes can be made and read: each records its awakening and
// stores one value.
#define KESTU_STORED_ROW_STANDIN(Class, Row, Base)                \
    class Class : public Base                                      \
    {                                                              \
        KESTU_DECLARE_OBJECT_CLASS(Class, Base, &NativeType::Row)  \
        KESTU_DECLARE_TRANSFER()                                   \
                                                                   \
    public:                                                        \
        explicit Class(MemoryLabel label) : Base(label) {}         \
        void AwakeAfterLoad(int mode) override;                    \
        int32_t value = 0;                                         \
    };
KESTU_STORED_ROW_STANDIN(RowGameObject, GameObject, EditorExtension)
KESTU_STORED_ROW_STANDIN(RowTransform, Transform, EditorExtension)
KESTU_STORED_ROW_STANDIN(RowShader, Shader, NamedObject)
KESTU_STORED_ROW_STANDIN(RowMaterial, Material, NamedObject)
KESTU_STORED_ROW_STANDIN(RowScriptBehaviour, VurdelBehaviour, EditorExtension)
KESTU_STORED_ROW_STANDIN(RowScript, VurdelScript, NamedObject)
#undef KESTU_STORED_ROW_STANDIN

// The engine's Texture2D is linked (loading waits on its uploads): a 2D
// texture that records its awakening instead of uploading.
class RowTexture2D : public Texture2D
{
    KESTU_TEST_OBJECT_CLASS(RowTexture2D, Texture2D)

public:
    explicit RowTexture2D(MemoryLabel label) : Texture2D(label) {}
    void AwakeAfterLoad(int mode) override;
};
