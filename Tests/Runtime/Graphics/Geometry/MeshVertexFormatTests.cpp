/*
 * Checks how vertex layouts become shared formats and how a format answers a request for channels
 * with a device declaration. Channels come from the format itself, then from an optional second
 * format, then from a substitute or a default stream; answers are cached per device. The recording
 * device logs each declaration it is asked for, so the tests compare both the contents and the
 * number of requests. The last test covers statically registered formats, which are resolved in
 * one pass and limited in number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using Lines = std::vector<std::string>;

VertexChannelsInfo LayoutOf(uint32_t mask)
{
    // Zeroed first, so channels outside the mask never carry indeterminate bytes into a lookup
    // that compares layouts.
    VertexChannelsInfo layout = {};
    MakeChannelLayoutFromMask(mask, kDefaultChannelFormats, layout);
    return layout;
}

// Formats of a private manager on a recording device installed as the
// global one.
class MeshVertexFormatTest : public ::testing::Test
{
protected:
    MeshVertexFormatTest() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        SetGfxDevice(&device);
    }
    ~MeshVertexFormatTest() override
    {
        // The global pointer is cleared before the device member is destroyed, so it never points
        // to a dead device.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // The device's record of the declaration the format answers.
    std::string Declare(MeshVertexFormat& format, uint32_t requested, const MeshVertexFormat* second = nullptr, int floatDefaults = 0)
    {
        // Clearing first means the log holds this request alone; an answer from the cache then
        // reads as "(0 requests)".
        device.ClearLog();
        VertexDeclaration* declaration = format.GetVertexDeclaration(requested, second, floatDefaults);
        const Lines lines = device.LogOf({"GetVertexDeclaration"});
        EXPECT_NE(declaration, nullptr);
        return lines.size() == 1 ? lines[0] : "(" + std::to_string(lines.size()) + " requests)";
    }

    RecordingGfxDevice device;
    // Declared after the device and so destroyed before it.
    MeshVertexFormatManager manager;

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(MeshVertexFormatTest, EqualLayoutsShareOneFormatAndAnyByteDiffers)
{
    MeshVertexFormat* first = manager.GetFormat(LayoutOf(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0));
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(manager.GetFormat(LayoutOf(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0)), first);
    VertexChannelsInfo moved = LayoutOf(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    // The texture coordinate would normally follow the 12-byte position at offset 12. The same
    // channels at another offset must give a separate format with the next ID.
    moved[kShaderChannelTexCoord0].offset = 16;
    MeshVertexFormat* second = manager.GetFormat(moved);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(second->GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    EXPECT_EQ(manager.GetFormatCount(), 2);
}

TEST_F(MeshVertexFormatTest, StreamCountsFollowTheHighestStream)
{
    EXPECT_EQ(manager.GetFormat(LayoutOf(kShaderChannelMaskVertex | kShaderChannelMaskNormal))->GetStreamCount(), 1);
    EXPECT_EQ(manager.GetFormat(VertexChannelsInfo{})->GetStreamCount(), 1);
    VertexChannelsInfo split = LayoutOf(kShaderChannelMaskVertex);
    // Stream 2 is used while stream 1 is empty; the count is still 2 + 1 = 3, because streams are
    // bound by number. An empty layout counts as one stream.
    split[kShaderChannelColor] = ChannelInfo{2, 0, kVertexFormatColor, 4};
    EXPECT_EQ(manager.GetFormat(split)->GetStreamCount(), 3);
}

// What one request yields, as the recording device logs the declaration
// ("channel:stream/offset/format x dimension").
struct DeclarationCase
{
    const char* name;
    uint32_t formatMask;
    uint32_t secondMask; // 0: no second format
    uint32_t requested;
    // Non-zero turns the default normal and tangent from 4 packed bytes each into floats of 12 and
    // 16 bytes.
    int floatDefaults;
    const char* declaration;
};

class Declarations : public MeshVertexFormatTest, public ::testing::WithParamInterface<DeclarationCase>
{
};

TEST_P(Declarations, HoldTheFormatsChannelsSubstitutesAndDefaultStreams)
{
    const DeclarationCase& c = GetParam();
    MeshVertexFormat* format = manager.GetFormat(LayoutOf(c.formatMask));
    MeshVertexFormat* second = c.secondMask != 0 ? manager.GetFormat(LayoutOf(c.secondMask)) : nullptr;
    EXPECT_EQ(Declare(*format, c.requested, second, c.floatDefaults), std::string("GetVertexDeclaration(") + c.declaration + ")");
}

constexpr uint32_t kV = kShaderChannelMaskVertex;
constexpr uint32_t kN = kShaderChannelMaskNormal;
constexpr uint32_t kC = kShaderChannelMaskColor;
constexpr uint32_t kUV0 = kShaderChannelMaskTexCoord0;
constexpr uint32_t kUV1 = kShaderChannelMaskTexCoord1;
constexpr uint32_t kT = kShaderChannelMaskTangent;

// Default streams are numbered after those of both formats. In SecondFormatStreamsFollow the
// position is stream 0, the second format supplies normal and uv0 from stream 1, and the missing
// colour lands in stream 2. Missing normal and tangent share one stream, at offsets 0 and 4 when
// packed, while colour has its own. A missing position gets neither a default nor the second
// format's.
INSTANTIATE_TEST_SUITE_P(
    MeshVertexFormat, Declarations,
    ::testing::Values(
        // Position, normal, uv0 at 24: uv1 takes uv0's place.
        DeclarationCase{"TexCoordSubstitute", kV | kN | kUV0, 0, kUV0 | kUV1, 0, "{3:0/24/0x2 4:0/24/0x2}"},
        DeclarationCase{"PackedNormal", kV | kUV0, 0, kV | kN, 0, "{0:0/0/0x3 1:1/0/2x4}"},
        DeclarationCase{"PackedNormalAndTangent", kV | kUV0, 0, kV | kN | kT, 0, "{0:0/0/0x3 1:1/0/2x4 7:1/4/2x4}"},
        DeclarationCase{"ColourInItsOwnStream", kV | kUV0, 0, kV | kN | kC | kT, 0, "{0:0/0/0x3 1:1/0/2x4 2:2/0/2x4 7:1/4/2x4}"},
        DeclarationCase{"FloatNormalAndTangent", kV | kUV0, 0, kV | kN | kT, 1, "{0:0/0/0x3 1:1/0/0x3 7:1/12/0x4}"},
        DeclarationCase{"SecondFormatStreamsFollow", kV, kN | kUV0, kV | kN | kC | kUV0, 0, "{0:0/0/0x3 1:1/0/0x3 2:2/0/2x4 3:1/12/0x2}"},
        DeclarationCase{"MissingPositionStaysAbsent", kN, 0, kV | kN, 0, "{1:0/0/0x3}"},
        DeclarationCase{"SecondFormatPositionIsDropped", kN, kV, kV | kN, 0, "{1:0/0/0x3}"},
        DeclarationCase{"MissingTexCoordWithoutSubstitute", kV, 0, kV | kUV1, 0, "{0:0/0/0x3}"}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) { return info.param.name; });

TEST_F(MeshVertexFormatTest, TheSameRequestIsOneDeviceRequest)
{
    MeshVertexFormat* format = manager.GetFormat(LayoutOf(kV | kUV0));
    MeshVertexFormat* second = manager.GetFormat(LayoutOf(kN));
    device.ClearLog();
    VertexDeclaration* first = format->GetVertexDeclaration(kV | kT, second, 0);
    EXPECT_EQ(format->GetVertexDeclaration(kV | kT | (1u << 8), second, 0), first) << "channels nobody supplies are not part of the key";
    EXPECT_NE(format->GetVertexDeclaration(kV | kT, second, 1), first) << "float tangent";
    // The second format's stream counts even though its normal is not requested: with it the
    // tangent is in stream 2, without it in stream 1.
    EXPECT_NE(format->GetVertexDeclaration(kV | kT, nullptr, 0), first) << "tangent stream numbered without the second format";
    EXPECT_EQ(format->GetVertexDeclaration(kV | kT, second, 0), first);
    // Five calls, three distinct keys. The last call repeats the first after two others, so the
    // cache must hold several declarations at once.
    EXPECT_EQ(device.LogOf({"GetVertexDeclaration"}).size(), 3u);
}

// A declaration belongs to the device that made it: after a device change
// (a renderer switch; each GLES test's own device) the next device is asked
// again, even when it sits at the old one's address.
TEST_F(MeshVertexFormatTest, ANewDeviceIsAskedForItsOwnDeclaration)
{
    MeshVertexFormat* format = manager.GetFormat(LayoutOf(kV | kUV0));
    EXPECT_NE(Declare(*format, kV | kUV0), "(0 requests)");
    EXPECT_EQ(Declare(*format, kV | kUV0), "(0 requests)");
    {
        RecordingGfxDevice next;
        SetGfxDevice(&next);
        next.ClearLog();
        format->GetVertexDeclaration(kV | kUV0, nullptr, 0);
        format->GetVertexDeclaration(kV | kUV0, nullptr, 0);
        EXPECT_EQ(next.LogOf({"GetVertexDeclaration"}).size(), 1u);
        // Uninstalled before the scope ends and destroys it.
        SetGfxDevice(nullptr);
    }
    SetGfxDevice(&device);
    EXPECT_NE(Declare(*format, kV | kUV0), "(0 requests)") << "the same device again after another counts as new";
}

TEST_F(MeshVertexFormatTest, DefaultStreamsAreAddedInTheDeclarationsOrder)
{
    VertexStreamSet streams;
    // Stands for the mesh's own stream 0; defaults are appended behind it.
    streams.streamCount = 1;
    // Normal, colour and tangent are requested but not supplied by the mesh, whose mask is
    // position and uv0. Packed normal and tangent make a stride of 4 + 4 = 8.
    AddDefaultVertexStreams(device, streams, 5, kV | kN | kC | kT, kV | kUV0);
    ASSERT_EQ(streams.streamCount, 3) << "one packed normal-tangent stream, then the colour stream";
    EXPECT_EQ(streams.streams[1].stride, 8u);
    EXPECT_EQ(streams.streams[2].stride, 8u);
    EXPECT_NE(streams.streams[1].buffer, streams.streams[2].buffer);
    const Lines made = device.LogOf({"CreateBuffer"});
    ASSERT_EQ(made.size(), 2u);
    // rfind with position 0 tests for a prefix, leaving the rest of the logged line open. Five
    // vertices are asked for, yet each buffer has room for eight.
    for (const std::string& line : made)
        EXPECT_EQ(line.rfind("CreateBuffer({size 64 target 1 usage 1}", 0), 0u) << "8 vertices of 8 bytes: " << line;

    // Never past the streams a draw can bind.
    streams.streamCount = kMaxVertexStreams;
    AddDefaultVertexStreams(device, streams, 5, kN, 0);
    EXPECT_EQ(streams.streamCount, kMaxVertexStreams);
}

TEST(StaticMeshVertexFormat, ResolvesToTheDefaultLayoutAndRefusesPastTwenty)
{
    // Other code may have registered formats already, so the final check compares with this count
    // instead of zero.
    const int before = StaticMeshVertexFormat::GetRegisteredCount();
    std::vector<std::unique_ptr<StaticMeshVertexFormat>> formats;
    formats.push_back(std::make_unique<StaticMeshVertexFormat>(kV | kC | kUV0));
    StaticMeshVertexFormat::InitializeAll();
    ASSERT_NE(formats[0]->GetVertexFormat(), nullptr);
    EXPECT_EQ(formats[0]->GetVertexFormat(), GetMeshVertexFormatManager().GetFormat(LayoutOf(kV | kC | kUV0)));
    // Position takes 12 bytes and colour 4, so the texture coordinate starts at 16.
    EXPECT_EQ(formats[0]->GetVertexFormat()->GetChannels()[kShaderChannelTexCoord0].offset, 16);

    CapturedLog log;
    while (StaticMeshVertexFormat::GetRegisteredCount() < 20)
        formats.push_back(std::make_unique<StaticMeshVertexFormat>(kN));
    EXPECT_TRUE(log.Entries().empty());
    // The twenty-first format is refused with a log message and stays unregistered, so a later
    // InitializeAll does not resolve it and its format remains null.
    StaticMeshVertexFormat refused(kT);
    EXPECT_FALSE(refused.IsRegistered());
    EXPECT_EQ(log.CountContaining("Too many static vertex formats"), 1u);
    EXPECT_EQ(StaticMeshVertexFormat::GetRegisteredCount(), 20);
    StaticMeshVertexFormat::InitializeAll();
    EXPECT_EQ(refused.GetVertexFormat(), nullptr);

    // Destroying a registered format frees its place. The refused one is still alive here but
    // never held a place, so the count returns to where it began.
    formats.clear();
    EXPECT_EQ(StaticMeshVertexFormat::GetRegisteredCount(), before);
}
} // namespace
