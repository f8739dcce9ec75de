/*
 * Tests the table that turns shader property names into integer ids and back. Names requested by
 * static initialisers wait until the test environment starts the table, which then replays them.
 * The tests share that one table, so they measure new ids against the current count instead of
 * fixed numbers. Built-in names get tagged ids outside the plain sequence. The last test tears the
 * table down and starts a new one, after which plain ids handed out earlier no longer match their
 * names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
// Registered by a static initialiser, before the table exists.
FastPropertyName s_EarlyFirst;
FastPropertyName s_EarlySame;
FastPropertyName s_EarlyBuiltin;
FastPropertyName s_EarlyOther;

// Its constructor runs during static initialisation. Within one source file that follows
// definition order, so the four names above are already constructed when Init is called on them.
struct EarlyRegistrations
{
    EarlyRegistrations()
    {
        s_EarlyFirst.Init("_EarlyName");
        s_EarlySame.Init("_EarlyName");
        s_EarlyBuiltin.Init("kestu_MatrixV");
        s_EarlyOther.Init("_EarlyOther");
    }
} s_EarlyRegistrations;

// What the early ids held when the tests began, before the table started.
struct StartUpRecord
{
    bool tableExisted;
    int32_t first, same, builtin, other;
};
StartUpRecord s_BeforeStartUp;

class PropertyNamesEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        // Must be read before InitializePropertyNames, which fills in the waiting ids; read
        // afterwards, the -1 values would be gone.
        s_BeforeStartUp = {PropertyNamesInitialized(), s_EarlyFirst.index, s_EarlySame.index, s_EarlyBuiltin.index, s_EarlyOther.index};
        InitializePropertyNames();
    }
    void TearDown() override { CleanupPropertyNames(); }
};
// Registered during static initialisation, so SetUp runs before the first test. GoogleTest takes
// ownership of the environment and deletes it.
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new PropertyNamesEnvironment);

// Registers the name if it is new, so a call can raise GetPropertyNameCount() by one.
FastPropertyName Named(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}
}

TEST(FastPropertyName, EarlyRegistrationsWaitForStartUpAndShareIdsByName)
{
    EXPECT_FALSE(s_BeforeStartUp.tableExisted);
    EXPECT_EQ(s_BeforeStartUp.first, -1);
    EXPECT_EQ(s_BeforeStartUp.same, -1);
    EXPECT_EQ(s_BeforeStartUp.builtin, -1);
    EXPECT_EQ(s_BeforeStartUp.other, -1);

    // Replayed in registration order after "" (id 0); the built-in name takes
    // no plain id, so the next new name follows the first directly.
    EXPECT_EQ(s_EarlySame.index, s_EarlyFirst.index);
    EXPECT_GT(s_EarlyFirst.index, 0);
    EXPECT_EQ(s_EarlyOther.index, s_EarlyFirst.index + 1);
    EXPECT_EQ(static_cast<uint32_t>(s_EarlyBuiltin.index), FastPropertyName::kBuiltinMatrixTag | kShaderMatMatrixV);
    EXPECT_STREQ(s_EarlyFirst.GetName(), "_EarlyName");
}

TEST(FastPropertyName, SpecialNamesAndPlainIds)
{
    EXPECT_EQ(Named("").index, 0);
    EXPECT_STREQ(FastPropertyName(0).GetName(), "");

    // A new plain name takes the current count as its id. "<noninit>" is the text for id -1 and
    // stores nothing, so the count taken here is still the id that "_PlainColor" gets.
    const int32_t before = GetPropertyNameCount();
    EXPECT_EQ(Named("<noninit>").index, -1);
    EXPECT_EQ(GetPropertyNameCount(), before);
    EXPECT_STREQ(FastPropertyName(-1).GetName(), "<noninit>");

    const FastPropertyName color = Named("_PlainColor");
    EXPECT_EQ(GetPropertyNameCount(), before + 1);
    EXPECT_EQ(color.index, before);
    EXPECT_FALSE(color.IsBuiltin());
    EXPECT_EQ(Named("_PlainColor"), color);
    EXPECT_EQ(GetPropertyNameCount(), before + 1);
    EXPECT_STREQ(color.GetName(), "_PlainColor");

    // Past the table and the far end of the plain range.
    EXPECT_STREQ(FastPropertyName(GetPropertyNameCount()).GetName(), "<noninit>");
    EXPECT_STREQ(FastPropertyName(0x3FFFFFFF).GetName(), "<noninit>");
}

// A built-in id is a tag for its device table combined with the index in that table. Two names may
// share an id: "glstate_light0_diffuse" gives vector index 0, and that id reads back as
// "kestu_LightColor0".
TEST(FastPropertyName, BuiltinNamesTakeTheirTaggedIdsAndNoTableEntry)
{
    struct Case
    {
        const char* name;
        uint32_t id;
        const char* nameOfId; // an alias reads back as its primary name
    };
    const Case cases[] = {
        {"kestu_LightColor0", FastPropertyName::kBuiltinVectorTag | kShaderVecLightColor0, "kestu_LightColor0"},
        {"kestu_LightIndicesOffsetAndCount", FastPropertyName::kBuiltinVectorTag | kShaderVecLightIndicesOffsetAndCount,
         "kestu_LightIndicesOffsetAndCount"},
        {"glstate_light0_diffuse", FastPropertyName::kBuiltinVectorTag | 0, "kestu_LightColor0"},
        {"glstate_matrix_projection", FastPropertyName::kBuiltinMatrixTag | kShaderMatGLStateMatrixProjection, "glstate_matrix_projection"},
        {"kestu_ProbeVolumeWorldToObject", FastPropertyName::kBuiltinMatrixTag | kShaderMatProbeVolumeWorldToObject,
         "kestu_ProbeVolumeWorldToObject"},
        {"kestu_ProbeVolumeSH", FastPropertyName::kBuiltinTexEnvTag | kShaderTexEnvProbeVolumeSH, "kestu_ProbeVolumeSH"},
    };
    const int32_t before = GetPropertyNameCount();
    for (const Case& c : cases)
    {
        const FastPropertyName id = Named(c.name);
        EXPECT_EQ(static_cast<uint32_t>(id.index), c.id) << c.name;
        EXPECT_TRUE(id.IsBuiltin()) << c.name;
        EXPECT_STREQ(id.GetName(), c.nameOfId) << c.name;
        EXPECT_EQ(Named(c.name), id) << c.name; // found in the map the second time
    }
    EXPECT_EQ(GetPropertyNameCount(), before);

    // Indices past a device table read "<noninit>".
    EXPECT_STREQ(FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | kBuiltinVectorParamCount)).GetName(), "<noninit>");
    EXPECT_STREQ(FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinMatrixTag | kBuiltinMatrixParamCount)).GetName(), "<noninit>");
    EXPECT_STREQ(FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | kBuiltinTexEnvParamCount)).GetName(), "<noninit>");
}

TEST(FastPropertyName, NameHashIsTheMaskedCRC32AndFindsRegisteredNames)
{
    // The mask keeps the low 28 bits, which turns 0xCBF43926 into 0x0BF43926.
    EXPECT_EQ(ComputePropertyNameHash("123456789"), 0x0BF43926u); // CRC-32 check value 0xCBF43926
    EXPECT_EQ(ComputePropertyNameHash(""), 0u);
    // The CRC-32 of four 0xFF bytes is 0xFFFFFFFF, so that name reaches the upper limit of
    // 0x0FFFFFFF exactly.
    for (const char* name : {"_MainTex", "_Color", "a", "\xff\xff\xff\xff", "kestu_ObjectToWorld"})
        EXPECT_LE(ComputePropertyNameHash(name), 0x0FFFFFFFu) << name;

    const FastPropertyName hashed = Named("_HashedProperty");
    // Starts at a value that is neither expected result, so the lookup has to write it; a hash
    // that is not found writes -1 as well.
    FastPropertyName found(1234);
    FindPropertyNameByHash(found, ComputePropertyNameHash("_HashedProperty"));
    EXPECT_EQ(found, hashed);
    // Built-in entries are in the map too.
    FindPropertyNameByHash(found, ComputePropertyNameHash("kestu_MatrixV"));
    EXPECT_EQ(static_cast<uint32_t>(found.index), FastPropertyName::kBuiltinMatrixTag | kShaderMatMatrixV);

    FindPropertyNameByHash(found, ComputePropertyNameHash("_NeverRegisteredName"));
    EXPECT_EQ(found.index, -1);
}

// Thread t starts at name 37 * t and wraps at 300. Thread 7 covers 259 to 299 and then 0 to 108,
// and the eight windows together reach all 300 names.
TEST(FastPropertyName, EightThreadsOnOverlappingNamesGetOneConsecutiveIdPerName)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 300;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back("_Concurrent" + std::to_string(i));
    // Every thread takes a window of 150 names from its own start, so each
    // name is registered by several threads at once.
    const int32_t first = GetPropertyNameCount();
    // Each thread writes only its own row, so the results need no lock. A -1 that remains marks a
    // name outside that thread's window.
    std::vector<std::vector<int32_t>> ids(kThreads, std::vector<int32_t>(kNames, -1));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run.
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Holds each thread until all eight have started; without this the first could finish
            // before the last begins, and nothing would overlap.
            while (ready.load() < kThreads) {}
            for (int step = 0; step < kNames / 2; ++step)
            {
                const int n = (t * 37 + step) % kNames;
                FastPropertyName id;
                id.Init(names[n].c_str());
                ids[t][n] = id.index;
                // Lookups run beside the insertions.
                EXPECT_STREQ(id.GetName(), names[n].c_str());
            }
        });
    }
    // All threads must have ended before the rows are read below.
    for (std::thread& thread : threads)
        thread.join();

    std::set<int32_t> distinct;
    for (int n = 0; n < kNames; ++n)
    {
        int32_t agreed = -1;
        for (int t = 0; t < kThreads; ++t)
        {
            if (ids[t][n] == -1)
                continue;
            if (agreed == -1)
                agreed = ids[t][n];
            EXPECT_EQ(ids[t][n], agreed) << names[n];
        }
        if (agreed != -1)
            distinct.insert(agreed);
    }
    ASSERT_FALSE(distinct.empty());
    // The set is sorted, so its ends are the lowest and highest new id. With first = 20 and 300
    // names the highest must be 319; an id lost when two threads met on one name would push it up.
    EXPECT_EQ(*distinct.begin(), first);
    EXPECT_EQ(*distinct.rbegin(), first + static_cast<int32_t>(distinct.size()) - 1); // no gaps
    EXPECT_EQ(GetPropertyNameCount(), first + static_cast<int32_t>(distinct.size()));
}

// A request after clean-up is dropped, unlike one made before the first start, which is kept and
// replayed.
TEST(FastPropertyName, AfterCleanUpNamesAreNotKeptForALaterStartUp)
{
    const FastPropertyName before = Named("_AcrossRestart");
    CleanupPropertyNames();
    FastPropertyName local;
    local.Init("_AcrossRestart");
    EXPECT_EQ(local.index, -1);
    EXPECT_STREQ(before.GetName(), "<noninit>"); // no table to read
    InitializePropertyNames();
    // A new table: ids start again, the local request was not replayed.
    EXPECT_EQ(local.index, -1);
    EXPECT_EQ(Named("").index, 0);
    // Only "" is in the new table; neither the dropped request nor the early registrations came
    // back.
    EXPECT_EQ(GetPropertyNameCount(), 1);
}
