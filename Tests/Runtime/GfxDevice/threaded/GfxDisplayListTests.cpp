/*
 * Builds display lists by hand or through a client's recording calls, plays them, and compares the
 * outcome with lines made by calling a recording device directly. An unthreaded client reaches
 * that device during the call, so its log is the evidence; a threaded client leaves commands in
 * its main stream, which is dumped as text. Hand-made lists pair encoded commands with patches
 * that name a byte offset and a property, and a call fills them from the property sheet it is
 * given. Whoever creates a list holds one reference and gives it back with Release.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// Display lists recorded and played through a client without a render
// thread (played at once by its worker) or with one that is not running
// (its ring inspected), and the threaded streaming buffer.

namespace
{
// Property names are bare numbers here; the tests use 99 for one that no sheet sets.
constexpr int32_t kColorName = 7;
constexpr int32_t kWeightsName = 8;
constexpr int32_t kTransformName = 9;

struct ClientRig
{
    explicit ClientRig(bool threaded) : client(kMemGfxDevice, threaded, threaded ? kGfxCreateThreaded : 0, threaded ? 65536 : 0)
    {
        client.ConnectToRealDevice(&real);
        // The worker is given the address of the client's main stream, so the client has to be
        // constructed by now. The rig keeps no pointer to the worker.
        client.HandRealDeviceToWorker(KESTU_NEW(GfxDeviceWorker, kMemGfxDevice)(kGfxDisplayListNestingLimit, &client.GetMainStream()));
        if (threaded)
            client.SetWorker(nullptr); // nothing runs the ring: the test reads it
    }

    // Declared ahead of the client, so it is constructed first and destroyed last; the client is
    // connected to its address.
    RecordingGfxDevice real{kRecordingRenderer};
    GfxDeviceClient client;
};

std::vector<std::string> DumpList(const ThreadedDisplayList& list)
{
    // The true below marks the bytes as recorded commands, whose layout can differ from the
    // ring's: a recorded upload holds its payload inline where the ring may hold only a pointer.
    ThreadedStreamBuffer bytes;
    bytes.CreateReadOnly(list.GetBytes(), list.GetSize());
    return DumpStream(bytes, true);
}

// The log line of the call made directly on a fresh device.
template <typename Call>
std::string LineOf(Call call)
{
    // Expected lines come from the same device class as the actual ones, so the tests do not
    // depend on how a call is spelled in the log. The call must log at least one line, or back()
    // has nothing to return.
    RecordingGfxDevice device(kRecordingRenderer);
    call(device);
    return device.GetLog().back();
}

// A hand-made list: a clear whose colour is patched, then a world matrix that is patched.
ThreadedDisplayList* MakePatchedList(GfxDeviceClient& client, DisplayListPatchKind colorKind, int32_t colorName, uint16_t colorElements)
{
    // The growable mode also sets the writer's recording flag, so the encoders lay the commands
    // out as in a real recording.
    TestStream recording(0, ThreadedStreamBuffer::kModeGrowable);
    DisplayListPatchTables patches;
    const uint64_t clearAt = recording.stream.GetRecordedSize();
    GfxEncode::Clear(recording.writer, GfxClearRecord{1, 9, 9, 9, 9, 1, 0});
    // The colour starts 8 bytes into the command, after the 4-byte id and the 4-byte clear flags.
    // The four 9s are placeholders: one that shows up in a log means the patch was not applied.
    // Four floats are needed, so a vector patch has 1 element and a float patch 4.
    patches.Add(colorKind, DisplayListValuePatch{clearAt + 8, MakePatchLocation(colorName, -1), 0, colorElements});
    const uint64_t matrixAt = recording.stream.GetRecordedSize();
    GfxEncode::SetWorldMatrix(recording.writer, Matrix4x4f::identity);
    // The matrix follows its id directly. The clear takes 32 bytes, so the matrix command starts
    // at 32 and its floats at 36.
    patches.Add(kPatchMatrix, DisplayListValuePatch{matrixAt + 4, MakePatchLocation(kTransformName, -1), 0, 1});
    GfxEncode::EndOfDisplayList(recording.writer);
    return KESTU_NEW(ThreadedDisplayList, kMemGfxDevice)(client, recording.stream.GetBuffer(), recording.stream.GetRecordedSize(), patches);
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Element 12 is the x translation when the matrix is stored column by column; the other
    // elements stay those of the identity.
    matrix.m_Data[12] = x;
    return matrix;
}
}

TEST(ThreadedDisplayList, EachCallPlaysWithTheValuesOfItsOwnSheet)
{
    ClientRig rig(false);
    ThreadedDisplayList* list = MakePatchedList(rig.client, kPatchVector, kColorName, 1);
    ShaderPropertySheet first(kMemDefault), second(kMemDefault);
    first.SetVector(FastPropertyName(kColorName), Vector4f(0.25f, 0.5f, 0.75f, 1), 0);
    first.SetMatrix(FastPropertyName(kTransformName), Translation(2));
    second.SetVector(FastPropertyName(kColorName), Vector4f(1, 0, 0, 0.5f), 0);
    second.SetMatrix(FastPropertyName(kTransformName), Translation(-3));
    // Drops whatever was logged while the rig was set up, so only the two calls count.
    rig.real.ClearLog();
    list->Call(&first);
    list->Call(&second);
    // Flags 1, depth 1 and stencil 0 are the recorded values, which no patch covers; only the
    // colour and the matrix differ between the calls. Values left over from the first sheet would
    // show up in the third and fourth lines.
    EXPECT_EQ(rig.real.LogOf({"Clear", "SetWorldMatrix"}),
              (std::vector<std::string>{LineOf([](GfxDevice& d) { d.Clear(1, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1, 0); }),
                                        LineOf([](GfxDevice& d) { d.SetWorldMatrix(Translation(2)); }),
                                        LineOf([](GfxDevice& d) { d.Clear(1, ColorRGBAf(1, 0, 0, 0.5f), 1, 0); }),
                                        LineOf([](GfxDevice& d) { d.SetWorldMatrix(Translation(-3)); })}));
    list->Release();
}

TEST(ThreadedDisplayList, ShortOrMissingValuesPlayAsZerosAndIdentityMatrices)
{
    struct Case
    {
        const char* what;
        DisplayListPatchKind kind;
        int32_t name;
        uint16_t elements;
        ColorRGBAf color;
    };
    const float weights[2] = {0.5f, 0.25f};
    // The sheet holds two weights, 0.5 and 0.25, and the patch asks for four floats, so the colour
    // becomes (0.5, 0.25, 0, 0). The other two cases ask for name 99 and get zeros throughout,
    // never the recorded 9s.
    for (const Case& c : {Case{"two floats of four", kPatchFloat, kWeightsName, 4, ColorRGBAf(0.5f, 0.25f, 0, 0)},
                          Case{"a missing vector", kPatchVector, 99, 1, ColorRGBAf(0, 0, 0, 0)},
                          Case{"missing floats", kPatchFloat, 99, 4, ColorRGBAf(0, 0, 0, 0)}})
    {
        ClientRig rig(false);
        ThreadedDisplayList* list = MakePatchedList(rig.client, c.kind, c.name, c.elements);
        ShaderPropertySheet sheet(kMemDefault);
        sheet.SetArrayValues(FastPropertyName(kWeightsName), PropertyKind::Float, weights, 2);
        rig.real.ClearLog();
        list->Call(&sheet); // the sheet has no matrix: identity
        EXPECT_EQ(rig.real.LogOf({"Clear", "SetWorldMatrix"}),
                  (std::vector<std::string>{LineOf([&](GfxDevice& d) { d.Clear(1, c.color, 1, 0); }),
                                            LineOf([](GfxDevice& d) { d.SetWorldMatrix(Matrix4x4f::identity); })}))
            << c.what;
        list->Release();
    }
}

TEST(ThreadedDisplayList, AnEmptyRecordingIsOneEndCommandWithoutPatches)
{
    ClientRig rig(false);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(rig.client.BeginRecording());
    EXPECT_TRUE(rig.client.EndRecording(&list, nullptr));
    ASSERT_NE(list, nullptr);
    // The whole list is one 4-byte word: 10124 is 0x278C, stored as 8C 27 00 00.
    EXPECT_EQ(std::vector<uint8_t>(list->GetBytes(), list->GetBytes() + list->GetSize()), Words({10124}));
    EXPECT_EQ(list->GetPatchValueBytes(), 0u);
    for (const auto& table : list->GetPatches().values)
        EXPECT_TRUE(table.empty());
    EXPECT_TRUE(list->GetPatches().textures.empty());
    EXPECT_TRUE(list->GetPatches().buffers.empty());
    list->Release();
}

TEST(ThreadedDisplayList, ARecordingWithAnUploadIsPlayedOnceAndNotKept)
{
    ClientRig rig(false);
    const uint8_t texels[16] = {};
    // A non-null starting value that is never dereferenced. It lets the null check below prove
    // that EndRecording writes the pointer even when it returns false.
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
    rig.client.BeginRecording();
    rig.client.UploadTexture2D(3, kTexDim2D, texels, sizeof(texels), 2, 2, 4, 1, 0, 0);
    // Nothing may reach the device while the recording is open; the single upload appears only
    // once EndRecording has played it. No list comes back, so there is nothing to release.
    EXPECT_TRUE(rig.real.LogOf({"UploadTexture2D"}).empty());
    EXPECT_FALSE(rig.client.EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(rig.real.LogOf({"UploadTexture2D"}).size(), 1u);
}

TEST(ThreadedDisplayList, DrawsAreRecordedThreadedAndDoneAtOnceWithoutAThread)
{
    for (bool threaded : {true, false})
    {
        ClientRig rig(threaded);
        ThreadedDisplayList* list = nullptr;
        rig.client.BeginRecording();
        rig.client.DrawBuffers(nullptr, nullptr, 0, nullptr, 0, nullptr, 0);
        // Without a thread the draw goes straight to the device even though a recording is open,
        // and the list then must not hold it as well, or playing the list would draw twice.
        EXPECT_EQ(rig.real.LogOf({"DrawBuffers"}).size(), threaded ? 0u : 1u) << threaded;
        ASSERT_TRUE(rig.client.EndRecording(&list, nullptr));
        const std::vector<std::string> recorded = DumpList(*list);
        ASSERT_FALSE(recorded.empty());
        // rfind with position 0 tests for a prefix. The comparison with threaded checks both
        // directions: the draw comes first in the threaded list and does not in the other.
        EXPECT_EQ(recorded.front().rfind("10118 DrawBuffers", 0) == 0, threaded) << recorded.front();
        // The serializing flag is the threaded client's own again.
        EXPECT_EQ(rig.client.IsSerializing(), threaded);
        EXPECT_EQ(rig.client.IsRecording(), false);
        list->Release();
    }
}

TEST(ThreadedDisplayList, ACallOnAThreadedClientCarriesTheListAndItsValues)
{
    ClientRig rig(true);
    ThreadedDisplayList* list = MakePatchedList(rig.client, kPatchVector, kColorName, 1);
    list->Call(nullptr);
    EXPECT_EQ(list->GetRefCount(), 2); // the worker's reference until the list ends
    const std::vector<std::string> lines = DumpStream(rig.client.GetMainStream());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("10123 CallDisplayList", 0), 0u) << lines[0];
    // The call carries 16 bytes for the colour and 64 for the matrix, 80 in all. The size follows
    // from the patches, so it is the same with a null sheet.
    EXPECT_NE(lines[0].find("patches=" + std::to_string(16 + 64)), std::string::npos) << lines[0];
    // Nothing executes the ring, so the test drops both references itself: the one taken by the
    // call and the creator's own.
    list->Release();
    list->Release();
}

TEST(ThreadedDynamicVBO, AChunkReleasedWithoutVerticesSendsNothingAndNeitherDoesItsDraw)
{
    struct Case
    {
        uint32_t vertices;
        std::vector<std::string> ids;
    };
    for (const Case& c : {Case{0, {}}, Case{3, {"10120", "10121"}}})
    {
        ClientRig rig(true);
        ThreadedDynamicVBO* vbo = dynamic_cast<ThreadedDynamicVBO*>(rig.client.GetDynamicVBO());
        ASSERT_NE(vbo, nullptr);
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo->GetChunk(12, 3, 0, kPrimitiveTriangles, handle));
        EXPECT_TRUE(vbo->HoldsStagedData());
        // Three vertices of 12 bytes fill the 36 bytes asked for. The pointer is written only
        // between GetChunk and ReleaseChunk, the span in which staged data is held.
        std::memset(handle.vertexPointer, 1, 36);
        vbo->ReleaseChunk(handle, c.vertices, 0);
        EXPECT_FALSE(vbo->HoldsStagedData());
        vbo->DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
        // Each dumped line starts with a five-digit command id, so five characters are enough to
        // tell which commands were sent and in what order.
        std::vector<std::string> ids;
        for (const std::string& line : DumpStream(rig.client.GetMainStream()))
            ids.push_back(line.substr(0, 5));
        EXPECT_EQ(ids, c.ids) << c.vertices;
    }
}

TEST(ThreadedDisplayList, APlayedListLeavesItsShaderStagesAndStencilBitsAndARecordingStartsFromThem)
{
    ClientRig rig(false);
    ThreadedDisplayList* list = MakePatchedList(rig.client, kPatchVector, kColorName, 1);
    // These fields are set by hand to stand for a recording that activated the vertex stage only
    // and ended with stencil bits 5.
    list->shadersSet = true;
    list->stageActive[kShaderVertex] = true;
    list->stencilRefBits = 5;
    list->Call(nullptr);
    EXPECT_TRUE(rig.client.IsShaderActive(kShaderVertex));
    EXPECT_FALSE(rig.client.IsShaderActive(kShaderFragment));
    EXPECT_EQ(rig.client.GetStencilRefBits(), 5);

    rig.client.BeginRecording();
    // The stage flags carry over into the recording, but its stream state reports stencil bits 0
    // although the played list left 5.
    EXPECT_TRUE(rig.client.IsShaderActive(kShaderVertex));
    EXPECT_EQ(rig.client.GetCurrentStreamState().stencilRefBits, 0);
    ThreadedDisplayList* recorded = nullptr;
    ASSERT_TRUE(rig.client.EndRecording(&recorded, nullptr));
    // The inherited vertex stage is stored in the new list, while shadersSet stays false because
    // nothing was set during the recording itself.
    EXPECT_TRUE(recorded->stageActive[kShaderVertex]);
    EXPECT_FALSE(recorded->shadersSet);
    EXPECT_TRUE(rig.client.IsShaderActive(kShaderVertex));
    recorded->Release();
    list->Release();
}

TEST(ThreadedDisplayList, AMatrixPatchLongerThanTheSheetsArrayFillsTheRestWithIdentityMatrices)
{
    struct Case
    {
        const char* what;
        DisplayListPatchKind kind;
        int32_t name;
        uint16_t elements;
        std::vector<float> expected;
    };
    const Matrix4x4f moved = Translation(6);
    const std::vector<float> movedFloats(moved.m_Data, moved.m_Data + 16);
    const std::vector<float> identity(Matrix4x4f::identity.m_Data, Matrix4x4f::identity.m_Data + 16);
    auto join = [](std::initializer_list<std::vector<float>> parts) {
        std::vector<float> all;
        for (const std::vector<float>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Case cases[] = {
        {"one matrix of two", kPatchMatrix, kTransformName, 2, join({movedFloats, identity})},
        {"a missing matrix array", kPatchMatrix, 99, 2, join({identity, identity})},
    };
    ClientRig rig(false);
    ShaderPropertySheet sheet(kMemDefault);
    sheet.SetArrayValues(FastPropertyName(kTransformName), PropertyKind::Matrix, &moved, 1);
    for (const Case& c : cases)
    {
        DisplayListPatchTables patches;
        // This list is never played, only resolved, so offset 0 and four zero bytes will do in
        // place of real commands.
        patches.Add(c.kind, DisplayListValuePatch{0, MakePatchLocation(c.name, -1), 0, c.elements});
        const uint8_t bytes[4] = {};
        ThreadedDisplayList* list = KESTU_NEW(ThreadedDisplayList, kMemGfxDevice)(rig.client, bytes, sizeof(bytes), patches);
        dynamic_array<uint8_t> values(kMemTempAlloc);
        list->ResolvePatchValues(&sheet, rig.client.GetBuiltinParamValues(), values);
        // Two matrices of 16 floats make 128 bytes. This has to be an ASSERT: the copy below takes
        // its length from values but its room from expected, so a longer result would overrun it.
        ASSERT_EQ(values.size(), c.expected.size() * 4) << c.what;
        std::vector<float> floats(c.expected.size());
        std::memcpy(floats.data(), values.data(), values.size());
        EXPECT_EQ(floats, c.expected) << c.what;
        list->Release();
    }
}
