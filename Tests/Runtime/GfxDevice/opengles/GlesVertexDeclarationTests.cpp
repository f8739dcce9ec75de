/*
 * Binds vertex declarations in a real GL context and checks which attribute locations end up
 * enabled and where they read from. A layout gives each channel a stream, offset, format and
 * component count, and the cache turns it into a declaration. BindVertexAttributes then combines
 * that with the program's channel mask and the stream buffers. Locations are counted along the
 * mask, not the layout, so a channel the layout lacks still uses one up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesVertexDeclarations.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
class GlesVertexDeclarationTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        // The base SetUp may have skipped or failed; pool and buffer then stay null, and resetting
        // them in TearDown does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        layer.ResetState(contexts);
        pool.reset(new GlesBufferPool());
        GfxBufferDesc desc{};
        // Room for 64 vertices of 20 bytes, the stride of PositionAndUV.
        desc.size = 20 * 64;
        desc.target = kGfxBufferTargetVertex;
        // The buffer is built on the pool, so the pool is made first and TearDown releases the
        // buffer before it.
        buffer.reset(new BufferGLES(*pool, desc, nullptr));
        // Nothing is drawn from the buffer, so it needs no contents.
        buffer->Update(nullptr);
    }
    void TearDown() override
    {
        cache.Clear();
        buffer.reset();
        pool.reset();
        GlesContextTest::TearDown();
    }
    // Asks the driver and not the layer's own mask, so the tests can compare the two. -1 remains
    // if GL rejects the query.
    GLint Attribute(GLuint index, GLenum name)
    {
        GLint value = -1;
        layer.GetEntryPoints().glGetVertexAttribiv(index, name, &value);
        return value;
    }

    VertexDeclarationCacheGLES cache;
    std::unique_ptr<GlesBufferPool> pool;
    std::unique_ptr<BufferGLES> buffer;
};

// Position (3 floats) and a first texture coordinate (2 floats) in one 20-byte stream; no colour.
VertexChannelsInfo PositionAndUV()
{
    VertexChannelsInfo layout{};
    layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    // The coordinate starts after three 4-byte floats, at 12, and ends at 12 + 2 * 4 = 20.
    // Channels not set here count as missing.
    layout[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat, 2};
    return layout;
}

TEST_F(GlesVertexDeclarationTest, LocationsFollowTheProgramsChannelsAndAMissingColourStaysDisabled)
{
    VertexDeclaration* declaration = cache.GetVertexDeclaration(PositionAndUV());
    ASSERT_NE(declaration, nullptr);
    // An equal layout gives back the same cached declaration, not a second one.
    EXPECT_EQ(cache.GetVertexDeclaration(PositionAndUV()), declaration);
    // Enables location 1 beforehand, so the check below proves that binding turned it off and not
    // merely that it was never on.
    layer.SetVertexAttribute(1, buffer->GetGLName(), kVertexFormatFloat, 4, 16, 0);

    const VertexStreamSource streams[1] = {{buffer.get(), 20, 0}};
    // Position, colour and coordinate take locations 0, 1 and 2. The layout has no colour, so bit
    // 1 stays clear and the enabled mask is 0b101.
    const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    BindVertexAttributes(layer, mask, *declaration, streams, 2, 1, 0, nullptr);
    EXPECT_EQ(layer.GetEnabledVertexAttributes(), 0b101u);
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), 0) << "location 1 is the colour's";
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 20);
    // The table has no use for this query; it is looked up for the test.
    using GetPointer = void (*)(GLuint, GLenum, void**);
    const auto getPointer = reinterpret_cast<GetPointer>(GetGlesProcAddress("glGetVertexAttribPointerv"));
    ASSERT_NE(getPointer, nullptr);
    void* offset = nullptr;
    getPointer(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    // The first vertex is folded into the attribute's offset: skip two vertices of 20 bytes, then
    // 12 bytes to the coordinate, which makes 52.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(offset), 2u * 20u + 12u) << "first vertex 2";
    EXPECT_TRUE(layer.CheckError("attributes", "", 0));
}

TEST_F(GlesVertexDeclarationTest, AnEmptyMaskDisablesEveryLocationButTheFirst)
{
    const VertexStreamSource streams[1] = {{buffer.get(), 20, 0}};
    VertexDeclaration* declaration = cache.GetVertexDeclaration(PositionAndUV());
    // Without colour in the mask the coordinate moves up to location 1, hence 0b11.
    BindVertexAttributes(layer, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0, *declaration, streams, 0, 1, 0, nullptr);
    EXPECT_EQ(layer.GetEnabledVertexAttributes(), 0b11u);
    // Both locations are enabled at this point, so what remains shows what an empty mask clears:
    // bit 1 goes, bit 0 stays.
    BindVertexAttributes(layer, 0, *declaration, streams, 0, 1, 0, nullptr);
    EXPECT_EQ(layer.GetEnabledVertexAttributes(), 0b1u) << "location 0 is never disabled";
}

TEST_F(GlesVertexDeclarationTest, AStreamOnePastTheLastTakesItsLocationWithoutDefaults)
{
    VertexChannelsInfo layout = PositionAndUV();
    // The normal reads stream 1, but only stream 0 is supplied below, so its index equals the
    // stream count.
    layout[kShaderChannelNormal] = ChannelInfo{1, 0, kVertexFormatFloat, 3};
    VertexDeclaration* declaration = cache.GetVertexDeclaration(layout);
    const VertexStreamSource streams[1] = {{buffer.get(), 20, 0}};
    // The normal still uses up location 1, which keeps the coordinate at 2; closing the gap would
    // feed the program's normal input with coordinates.
    BindVertexAttributes(layer, kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0, *declaration, streams, 0,
                         1, 0, nullptr);
    EXPECT_EQ(layer.GetEnabledVertexAttributes(), 0b101u) << "the normal keeps location 1 unbound; the coordinate is at 2";
}
} // namespace
