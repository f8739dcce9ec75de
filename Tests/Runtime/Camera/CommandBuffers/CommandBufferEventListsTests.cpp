/*
 * Checks who owns the command buffers attached to camera or light events, mostly by following
 * reference counts. Each test creates a buffer with one reference of its own, attaches it to lists
 * and releases that reference when done, while the lists hold and drop theirs. Copying a list
 * duplicates its buffers, whereas taking over moves the originals and leaves duplicates in the
 * source.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/CommandBuffers/CommandBufferEncoder.h"

namespace
{
// The buffer starts with one reference, which the caller owns and must release.
RenderingCommandBuffer* NewBuffer(const char* name)
{
    RenderingCommandBuffer* buffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
    buffer->SetName(name);
    return buffer;
}

TEST(CommandBufferEventLists, AttachmentsHoldOneReferenceEachAndCount)
{
    // With 25 events the valid indices are 0 to 24, so the additions at 25 and -1 below attach
    // nothing and take no reference.
    CommandBufferEventLists lists(25);
    RenderingCommandBuffer* buffer = NewBuffer("shared");
    lists.Add(3, buffer, -1);
    lists.Add(20, buffer, 1);
    lists.Add(25, buffer, -1);
    lists.Add(-1, buffer, -1);
    EXPECT_EQ(lists.CountCommandBuffers(), 2);
    EXPECT_TRUE(lists.HasAny());
    // One reference from creation and one for each of the two attachments. The count of 2 above is
    // likewise of attachments, not of distinct buffers.
    EXPECT_EQ(buffer->GetRefCount(), 3);
    ASSERT_EQ(lists.GetEvent(20).size(), 1u);
    EXPECT_EQ(lists.GetEvent(20)[0].mask, 1);

    lists.ClearEvent(3);
    EXPECT_EQ(buffer->GetRefCount(), 2);
    EXPECT_EQ(lists.CountCommandBuffers(), 1);
    lists.ClearAll();
    EXPECT_FALSE(lists.HasAny());
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST(CommandBufferEventLists, ACopyOwnsDeepCopiesOfEveryBuffer)
{
    ShaderPropertySheet* sheet = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    RenderingCommandBuffer* buffer = NewBuffer("original");
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetGlobalFloat{.name = 1, .value = 2.0f});
    // Only the draw counts as a render node, so the two commands give a node count of 1.
    encoder.Add(CommandDrawMesh{.mesh = 1, .material = 2, .subMesh = 0, .pass = -1, .sheet = 0});
    encoder.WriteTo(*buffer);
    EXPECT_EQ(buffer->AddPropertySheet(sheet), 0);
    // The test only looks at whether this slot is null in the copy, so any non-null pointer will
    // do. It must not be followed.
    buffer->builtinTargets[2] = reinterpret_cast<RenderTexture*>(buffer);

    CommandBufferEventLists lists(25);
    lists.Add(7, buffer, 6);
    // From here on the list alone keeps the buffer alive.
    buffer->Release();
    {
        // Scoped so that the copy dies before the later counts. Inside, the sheet has three
        // references: the test's, the original buffer's and the copied buffer's. Afterwards two
        // remain, and clearing the original leaves one.
        CommandBufferEventLists copy(lists);
        ASSERT_EQ(copy.GetEvent(7).size(), 1u);
        const RenderingCommandBuffer& copied = *copy.GetEvent(7)[0].buffer;
        EXPECT_NE(&copied, lists.GetEvent(7)[0].buffer);
        EXPECT_EQ(copy.GetEvent(7)[0].mask, 6);
        EXPECT_EQ(copied.GetStreamSize(), encoder.bytes.size());
        EXPECT_EQ(copied.GetRenderNodeCount(), 1u);
        EXPECT_EQ(copied.GetName(), "original");
        EXPECT_EQ(copied.GetPropertySheet(0), sheet);
        EXPECT_EQ(copied.builtinTargets[2], nullptr);
        EXPECT_EQ(sheet->GetRefCount(), 3);
    }
    EXPECT_EQ(sheet->GetRefCount(), 2);
    lists.GetEvent(7)[0].buffer->Clear();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    EXPECT_EQ(lists.GetEvent(7)[0].buffer->GetStreamSize(), 0u);
    EXPECT_EQ(lists.GetEvent(7)[0].buffer->GetRenderNodeCount(), 0u);
    sheet->Release();
}

TEST(CommandBufferEventLists, TakingOverMovesTheBuffersAndLeavesCopiesBehind)
{
    CommandBufferEventLists source(6);
    RenderingCommandBuffer* buffer = NewBuffer("light");
    source.Add(4, buffer, 2);
    CommandBufferEventLists taker(6);
    taker.TakeOverFrom(source);
    ASSERT_EQ(taker.GetEvent(4).size(), 1u);
    ASSERT_EQ(source.GetEvent(4).size(), 1u);
    EXPECT_EQ(taker.GetEvent(4)[0].buffer, buffer);
    EXPECT_NE(source.GetEvent(4)[0].buffer, buffer);
    EXPECT_EQ(source.GetEvent(4)[0].buffer->GetName(), "light");
    EXPECT_EQ(source.GetEvent(4)[0].mask, 2);
    // The test's reference and the taker's. The source now refers to its own duplicate and no
    // longer counts here.
    EXPECT_EQ(buffer->GetRefCount(), 2);
    buffer->Release();
}

TEST(CommandBufferEventLists, TheFrameResetForgetsTheActiveList)
{
    CommandBufferEventLists lists(25);
    RenderingCommandBuffer* buffer = NewBuffer("frame");
    lists.Add(0, buffer, -1);
    // Sets the pointer as if the buffer had been used during the frame, so that EndFrame has
    // something to reset.
    buffer->activeTempTargets = &buffer->ownTempTargets;
    lists.EndFrame();
    EXPECT_EQ(buffer->activeTempTargets, nullptr);
    EXPECT_TRUE(buffer->ownTempTargets.empty());
    buffer->Release();
}
} // namespace
