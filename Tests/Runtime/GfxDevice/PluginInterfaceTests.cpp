/*
 * Tests two process-wide registries offered to native plugins: one maps 128-bit identifiers to
 * interface pointers, the other collects shader compiler extensions and the keywords they reserve.
 * Both are filled by registration calls and read by lookups or queries, and both have to be
 * initialised before use and cleaned up afterwards, which the two fixtures do around each test.
 * The remaining test works without a fixture, to pin down what the interface registry does before
 * it is initialised.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"

namespace
{
class PluginRegistry : public ::testing::Test
{
protected:
    PluginRegistry()
    {
        InitializePluginInterfaceRegistry();
        RegisterPluginGraphicsInterface();
    }
    ~PluginRegistry() override { CleanupPluginInterfaceRegistry(); }

    // Bound before the constructor body runs, so GetPluginInterfaces() has to return an object
    // that exists before initialisation and stays the same one through it.
    PluginInterfaces& interfaces = *GetPluginInterfaces();
};

// The same identifier is registered once as a whole and once as two 64-bit halves. Both forms must
// reach one entry, and the later pointer must not replace the earlier one. A low word that differs
// by 1 is already another identifier.
TEST_F(PluginRegistry, TheFirstRegistrationOfAnIdentifierWins)
{
    int first = 0;
    int second = 0;
    const PluginInterfaceGUID guid = {0x1122334455667788ull, 0x99AABBCCDDEEFF00ull};
    interfaces.AddInterface(guid, &first);
    interfaces.AddInterfaceByHalves(guid.high, guid.low, &second);
    EXPECT_EQ(interfaces.FindInterface(guid), &first);
    EXPECT_EQ(interfaces.FindInterfaceByHalves(guid.high, guid.low), &first);
    EXPECT_EQ(interfaces.FindInterface({guid.high, guid.low + 1}), nullptr);
    // Identifiers order by the high word first.
    EXPECT_TRUE((PluginInterfaceGUID{1, 9} < PluginInterfaceGUID{2, 0}));
}

TEST_F(PluginRegistry, BothLookupsFindTheGraphicsInterface)
{
    void* byGuid = interfaces.FindInterface(kPluginGraphicsInterfaceGUID);
    ASSERT_NE(byGuid, nullptr);
    EXPECT_EQ(byGuid, interfaces.FindInterfaceByHalves(0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull));
}

TEST_F(PluginRegistry, TheRendererIsFourUntilTheInitialiseEvent)
{
    auto* graphics = static_cast<PluginGraphicsInterface*>(interfaces.FindInterface(kPluginGraphicsInterfaceGUID));
    // The renderer type outlives the registry, so it is put back for later tests. The interface
    // reads it at each query: the same pointer reports the new value straight after the change.
    const int32_t saved = GetPluginRendererType();
    EXPECT_EQ(graphics->QueryRenderer(), kGfxRendererNull);
    SetPluginRendererType(kGfxRendererOpenGLES3x);
    EXPECT_EQ(graphics->QueryRenderer(), kGfxRendererOpenGLES3x);
    SetPluginRendererType(saved);
}

TEST_F(PluginRegistry, EventIdentifiersAreReservedInBlocks)
{
    auto* graphics = static_cast<PluginGraphicsInterface*>(interfaces.FindInterface(kPluginGraphicsInterfaceGUID));
    // Both expected values are absolute, so a reservation made earlier and not reset by the
    // fixture would shift them.
    EXPECT_EQ(graphics->ReserveEventIds(2), 9);
    EXPECT_EQ(graphics->ReserveEventIds(3), 12);
}

// The callback is a plain function without a context argument, so its count has to live in a
// static.
int s_DeviceEvents = 0;
void CountDeviceEvent(int) { ++s_DeviceEvents; }

TEST_F(PluginRegistry, DeviceEventCallbacksJoinAndLeaveTheGlobalList)
{
    auto* graphics = static_cast<PluginGraphicsInterface*>(interfaces.FindInterface(kPluginGraphicsInterfaceGUID));
    CallbackArray<int>& events = GlobalCallbacks::Get().gfxDeviceEvent;
    graphics->AddDeviceEventCallback(&CountDeviceEvent);
    events.Invoke(0);
    graphics->RemoveDeviceEventCallback(&CountDeviceEvent);
    graphics->RemoveDeviceEventCallback(&CountDeviceEvent); // absent: nothing
    // Only the event sent while the callback was registered counts, so the total stays 1 after
    // this one.
    events.Invoke(1);
    EXPECT_EQ(s_DeviceEvents, 1);
}

// Uses no fixture on purpose of its subject: the registry must be down, which also depends on the
// fixture's destructor having cleaned up after earlier tests.
TEST(PluginRegistryAbsent, BeforeInitialisationNothingIsFoundOrKept)
{
    int value = 0;
    GetPluginInterfaces()->AddInterface({5, 5}, &value);
    EXPECT_EQ(GetPluginInterfaces()->FindInterface({5, 5}), nullptr);
}

class ShaderCompilerExtensions : public ::testing::Test
{
protected:
    ShaderCompilerExtensions() { InitializeShaderCompilerExtensions(); }
    ~ShaderCompilerExtensions() override
    {
        CleanupShaderCompilerExtensions();
        // The lookup is a global function pointer, reset here so that no later test resolves
        // keywords through KeywordIndex.
        SetShaderKeywordIndexLookup(nullptr);
    }
};

bool AnswerTrue(int32_t, int32_t) { return true; }
bool AnswerFalse(int32_t, int32_t) { return false; }
int s_QueryCalls = 0;
bool CountQuery(int32_t, int32_t)
{
    ++s_QueryCalls;
    return true;
}
// Gives indices in two different words of the keyword set: 3 lies in word 0, and 200 in word 3 as
// bit 200 - 192 = 8.
int32_t KeywordIndex(const char* keyword) { return keyword[0] == 'A' ? 3 : 200; }

TEST_F(ShaderCompilerExtensions, WithoutExtensionsEveryQueryAnswersFalse)
{
    for (int32_t kind : {0, 1, 2, 3})
        EXPECT_FALSE(QueryExtensions(kind, 8)) << kind;
    // Even a set with every bit on meets nothing while no keyword is reserved.
    const uint64_t all[kShaderKeywordSetWords] = {~0ull, ~0ull, ~0ull, ~0ull};
    EXPECT_FALSE(ExtensionReservesKeywords(all));
    EXPECT_FALSE(ExtensionHasProgramBit(3));
    EXPECT_FALSE(ExtensionHasVariantBit(3));
}

// Kind 0 is true while the one extension answers false, and turns false once others answer true;
// kind 1 goes the other way. They are not plain opposites, as both are false with no extension
// registered.
TEST_F(ShaderCompilerExtensions, QueriesByKind)
{
    RegisterShaderCompilerExtension({nullptr, &AnswerFalse, 0, 0});
    EXPECT_TRUE(QueryExtensions(0, 8));
    EXPECT_FALSE(QueryExtensions(1, 8));
    RegisterShaderCompilerExtension({nullptr, &AnswerTrue, 0, 0});
    // Registered last, so a query that stopped at an earlier extension's answer would leave
    // s_QueryCalls at 0.
    RegisterShaderCompilerExtension({nullptr, &CountQuery, 1u << 5, 1u << 31});
    EXPECT_FALSE(QueryExtensions(0, 8));
    EXPECT_TRUE(QueryExtensions(1, 8));
    s_QueryCalls = 0;
    EXPECT_FALSE(QueryExtensions(2, 8));
    EXPECT_EQ(s_QueryCalls, 1) << "kind 2 asks every extension";
    EXPECT_FALSE(QueryExtensions(7, 8));
    // 37 mod 32 is 5, the bit given by the third extension.
    EXPECT_TRUE(ExtensionHasProgramBit(37)) << "the type is taken mod 32";
    EXPECT_FALSE(ExtensionHasProgramBit(4));
    EXPECT_TRUE(ExtensionHasVariantBit(31));
}

TEST_F(ShaderCompilerExtensions, ReservedKeywordsMeetByAnyCommonBit)
{
    SetShaderKeywordIndexLookup(&KeywordIndex);
    KestuShaderCompilerExtPluginConfigure& configure = *GetShaderCompilerExtConfigure();
    // A null keyword must be dropped before the lookup, since KeywordIndex reads its first
    // character.
    configure.ReserveKeyword(nullptr);
    configure.ReserveKeyword("A_KEYWORD");
    configure.ReserveKeyword("OTHER");
    configure.AddFirstMask(1);
    configure.AddFirstMask(4);
    // Masks accumulate over calls: 1 and 4 give 5.
    EXPECT_EQ(configure.GetFirstMask(), 5u);
    const uint64_t bit3[kShaderKeywordSetWords] = {1ull << 3, 0, 0, 0};
    const uint64_t bit200[kShaderKeywordSetWords] = {0, 0, 0, 1ull << (200 - 192)};
    const uint64_t bit4[kShaderKeywordSetWords] = {1ull << 4, 0, 0, 0};
    EXPECT_TRUE(ExtensionReservesKeywords(bit3));
    EXPECT_TRUE(ExtensionReservesKeywords(bit200));
    EXPECT_FALSE(ExtensionReservesKeywords(bit4));
}
}
