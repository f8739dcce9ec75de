/*
 * Runs the instancing layout against a capturing device and checks what reaches that device:
 * property sheets, instance counts and base instances. A test describes shader parameters through
 * a small builder, turns them into a layout, fills nodes or a user sheet, and draws. The device
 * copies the sheets as they are sent and notes the latest base instance, which each later draw
 * call then records. The fixture installs the device for the length of a test and owns the sheets
 * that tests create, so the raw sheet pointers held by nodes and layouts stay valid until
 * teardown. The last tests cover sheet allocation, the support flag and the renderer block pools.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Gives the integer that stands for a name in the parameter tables and in the layout's properties,
// so tests can compare names as numbers.
int32_t Id(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

// What one sheet held when the device got it: per name its array size and
// its elements as floats.
struct SentSheet
{
    bool shared = false;
    std::map<std::string, int32_t> sizes;
    std::map<std::string, std::vector<float>> values;

    // The index counts floats, not elements: the x translation of matrix 3 is at 16 * 3 + 12. A
    // missing name or an index past the end throws, which fails the test instead of reading stray
    // memory.
    float At(const std::string& name, size_t i) const { return values.at(name).at(i); }
};

class CapturingDevice : public RecordingGfxDevice
{
public:
    // Both overrides only capture and do not forward to the base class, so sheets never show up in
    // the base recording. The flag is the one thing that tells the two routes apart afterwards.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override { Capture(sheet, false); }
    void SetShaderPropertiesShared(const ShaderPropertySheet& sheet) override { Capture(sheet, true); }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                     int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels) override
    {
        for (int32_t i = 0; i < rangeCount; ++i)
            drawnInstances.push_back(ranges[i].instanceCount);
        // Pushed once per call, while the instance counts above are pushed once per range. The two
        // lists match index by index only as long as each call carries a single range.
        baseInstances.push_back(lastBaseInstance);
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, availableChannels);
    }

    std::vector<SentSheet> sent;
    std::vector<uint32_t> drawnInstances;
    std::vector<float> baseInstances;
    // Stays at -1 until a sheet with the base instance value arrives, so a draw issued before any
    // such sheet is recognisable.
    float lastBaseInstance = -1.0f;

    // The shared sheets only (the batches), in order.
    std::vector<SentSheet> Shared() const
    {
        std::vector<SentSheet> result;
        for (const SentSheet& sheet : sent)
            if (sheet.shared)
                result.push_back(sheet);
        return result;
    }

private:
    // Copies the values out at the moment of sending, so a test can read them after the draw has
    // returned, whatever happens to the sheet by then.
    void Capture(const ShaderPropertySheet& sheet, bool shared)
    {
        SentSheet copy;
        copy.shared = shared;
        for (int32_t i = 0; i < sheet.GetPropertyCount(); ++i)
        {
            // Properties are ordered by kind, and the end index of the matrix kind is exclusive.
            // Whatever lies beyond it, such as a texture, is not numeric data and is left out.
            if (i >= sheet.GetKindEnd(PropertyKind::Matrix))
                continue;
            // Comparing the index with the end of each kind in turn is enough to find the kind,
            // because floats come first, then vectors, then matrices.
            const PropertyKind kind = i < sheet.GetKindEnd(PropertyKind::Float)    ? PropertyKind::Float
                                      : i < sheet.GetKindEnd(PropertyKind::Vector) ? PropertyKind::Vector
                                                                                   : PropertyKind::Matrix;
            const std::string name = sheet.GetName(i).GetName();
            const int32_t size = sheet.GetArraySize(i);
            // The element size is in bytes, so dividing by 4 gives floats: ten matrices of 64
            // bytes make 10 * 64 / 4 = 160 floats.
            std::vector<float> values(static_cast<size_t>(size * ShaderPropertySheet::ElementSize(kind) / 4));
            std::memcpy(values.data(), sheet.GetValueData(i), values.size() * sizeof(float));
            copy.sizes[name] = size;
            copy.values[name] = values;
            // Remembered for the draws that follow. It is looked for in copied and shared sheets
            // alike, since a batch with several draws sends one shared sheet but a new base for
            // each draw.
            if (name == "kestu_BaseInstanceID")
                lastBaseInstance = values[0];
        }
        sent.push_back(copy);
    }
};

Matrix4x4f Translation(float x, float y, float z)
{
    // Row 0 of column 3 is float 12 of the stored matrix, row 1 is float 13. The tests rely on
    // this when they read translations from captured arrays.
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

// The programs' per-instance buffer and loose values, built up by the tests.
class Programs
{
public:
    Programs()
    {
        // Buffer 0 is the per-instance one and buffer 1 an ordinary one. The buffer argument of
        // the methods below picks between them, with 0 as the default.
        m_Vertex.ResizeConstantBuffers(2);
        m_Vertex.GetConstantBuffer(0).name = Id("KestuInstancing_Props");
        m_Vertex.GetConstantBuffer(0).kind = kConstantBufferInstancing;
        m_Vertex.GetConstantBuffer(1).name = Id("KestuPerMaterial");
        m_Vertex.GetConstantBuffer(1).kind = kConstantBufferOrdinary;
    }
    Programs& Matrix(const char* name, int32_t arraySize, int32_t buffer = 0)
    {
        m_Vertex.AddMatrixParam(Id(name), 0, arraySize, kGpuValueFloat, 4, 4, buffer, GpuProgramParameters::kValueIsMatrix, nullptr);
        return *this;
    }
    // A dimension of 1 declares a scalar, which the layout reports as a float. An array size of 0
    // declares a plain value that is not an array.
    Programs& Vector(const char* name, int32_t arraySize, int32_t dimension = 4, int32_t buffer = 0)
    {
        m_Vertex.AddVectorParam(Id(name), 0, arraySize, kGpuValueFloat, dimension, buffer, nullptr);
        return *this;
    }
    Programs& Loose(const char* name)
    {
        // Goes to the fragment stage with buffer -1, which places the value outside both constant
        // buffers.
        m_Fragment.AddVectorParam(Id(name), 0, 0, kGpuValueFloat, 4, -1, nullptr);
        return *this;
    }
    InstancingProps Build()
    {
        // Both parameter sets are made ready before the layout reads them. The stages without a
        // program are passed as null.
        m_Vertex.MakeReady();
        m_Fragment.MakeReady();
        const GpuProgramParameters* stages[kShaderTypeCount] = {&m_Vertex, &m_Fragment, nullptr, nullptr, nullptr, nullptr};
        InstancingProps layout;
        layout.Build(stages);
        // Tests mostly call this on a temporary that dies at the end of the statement, so the
        // layout they go on using must not point back into these parameters.
        return layout;
    }

private:
    GpuProgramParameters m_Vertex;
    GpuProgramParameters m_Fragment;
};

// Passed through the untyped argument of the draw. It collects one key per set-up call, so its
// length shows how often the layout asked, and its answer decides whether the set-up accepts.
struct SetupCalls
{
    std::vector<uint32_t> subDrawKeys;
    bool answer = true;
};

bool RecordSetup(const RenderNode&, void* argument, uint32_t subDrawKey, InstancedDrawSetup& setup)
{
    SetupCalls& calls = *static_cast<SetupCalls*>(argument);
    calls.subDrawKeys.push_back(subDrawKey);
    // Describes a quad of two triangles. The instance count is not set here, so the counts the
    // device records come from the layout.
    setup.range.topology = kPrimitiveTriangles;
    setup.range.indexCount = 6;
    setup.range.vertexCount = 4;
    return calls.answer;
}

class InstancingTest : public ::testing::Test
{
protected:
    // The capabilities are copied first because a test may overwrite the global ones; the
    // destructor puts them back.
    InstancingTest() : m_SavedCaps(GetGraphicsCaps()) { SetGfxDevice(&device); }
    ~InstancingTest() override
    {
        // Uninstalls the device while it still exists, since members are destroyed only after this
        // body has run.
        SetGfxDevice(nullptr);
        for (ShaderPropertySheet* sheet : m_Sheets)
            sheet->Release();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Nodes at x = 0, 1, 2 ... of one mesh and state.
    void MakeNodes(int32_t count)
    {
        // Replaces the nodes as a whole, so changes made for an earlier draw in the same test do
        // not carry over.
        nodes.assign(static_cast<size_t>(count), RenderNode{});
        entries.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            nodes[i].worldMatrix = Translation(static_cast<float>(i), 0.0f, 0.0f);
            nodes[i].meshKey = 7;
            // Each entry refers to its node by index and starts with sub-draw key 0, so without
            // further changes all nodes can share one draw.
            entries.push_back(InstancingEntry{i, 0});
        }
    }
    ShaderPropertySheet& NewSheet()
    {
        // The fixture keeps the reference and releases it at teardown. The list holds pointers, so
        // a sheet returned earlier stays valid when the list grows.
        m_Sheets.push_back(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader));
        return *m_Sheets.back();
    }
    void Draw(const InstancingProps& layout) { layout.DrawNodes(nodes.data(), entries.data(), static_cast<int32_t>(entries.size()), &calls, &RecordSetup); }

    CapturingDevice device;
    std::vector<RenderNode> nodes;
    std::vector<InstancingEntry> entries;
    SetupCalls calls;

private:
    GraphicsCaps m_SavedCaps;
    std::vector<ShaderPropertySheet*> m_Sheets;
};

// The array sizes are 500, 250 and 300, so 250 instances fit. The size 0 of the ordinary value
// does not take part in that minimum.
TEST_F(InstancingTest, TheLayoutTakesTheSmallestArrayAndListsSharedValuesAfterThePerInstanceOnes)
{
    InstancingProps layout = Programs()
                                 .Matrix("kestu_ObjectToWorldArray", 500)
                                 .Vector("_TintArray", 250)
                                 .Vector("_Fade", 300, 1)
                                 .Vector("_Glossiness", 0, 4, 1)
                                 .Loose("_TintArray")
                                 .Loose("_Cutoff")
                                 .Build();
    EXPECT_EQ(layout.GetMaxInstances(), 250);
    EXPECT_EQ(layout.GetBuiltinMask(), kInstancingObjectToWorld);
    // The world matrix counts here and in the bytes per instance, but it is reported through the
    // built-in mask and is absent from the property list, which holds four other names.
    EXPECT_EQ(layout.GetPerInstancePropertyCount(), 3);
    EXPECT_EQ(layout.GetBytesPerInstance(), 64 + 16 + 4);
    std::map<int32_t, int32_t> kinds;
    int32_t previous = -1;
    for (const InstancingProps::Property& property : layout.GetProperties())
    {
        // Name indices must rise strictly, which also proves that no name is listed twice,
        // although one of them was declared in both stages.
        EXPECT_LT(previous, property.name);
        previous = property.name;
        kinds[property.name] = property.kind;
    }
    EXPECT_EQ(kinds.size(), 4u);
    // Declared per instance and also as a loose value; the per-instance kind wins.
    EXPECT_EQ(kinds[Id("_TintArray")], InstancingProps::kKindVector);
    EXPECT_EQ(kinds[Id("_Fade")], InstancingProps::kKindFloat);
    EXPECT_EQ(kinds[Id("_Glossiness")], InstancingProps::kKindShared);
    EXPECT_EQ(kinds[Id("_Cutoff")], InstancingProps::kKindShared);
}

// With no per-instance array even the ordinary and loose values are dropped from the layout, and
// drawing three nodes with it leaves the device without a draw.
TEST_F(InstancingTest, ProgramsWithoutPerInstanceArraysGiveAnEmptyLayout)
{
    InstancingProps layout = Programs().Vector("_Glossiness", 0, 4, 1).Loose("_Cutoff").Build();
    EXPECT_EQ(layout.GetMaxInstances(), 0);
    EXPECT_TRUE(layout.GetProperties().empty());
    MakeNodes(3);
    Draw(layout);
    EXPECT_TRUE(device.drawnInstances.empty());
}

TEST_F(InstancingTest, SixHundredNodesDrawInBatchesOfTheSmallestArray)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 500).Vector("_TintArray", 250).Build();
    MakeNodes(600);
    Draw(layout);
    EXPECT_EQ(device.drawnInstances, (std::vector<uint32_t>{250, 250, 100}));
    // The base is relative to the batch and carries an added half, so it starts again at 0.5 for
    // each of the three batches.
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    // The state is the same for all 600 nodes, so one set-up serves every batch.
    EXPECT_EQ(calls.subDrawKeys.size(), 1u);
    const std::vector<SentSheet> batches = device.Shared();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].sizes.at("kestu_ObjectToWorldArray"), 250);
    // The last batch's arrays are cut to the 100 nodes left over, not padded to 250.
    EXPECT_EQ(batches[2].sizes.at("kestu_ObjectToWorldArray"), 100);
    EXPECT_EQ(batches[2].sizes.at("_TintArray"), 100);
    // Node 500 is the first of the third batch: its translation x is 500.
    EXPECT_EQ(batches[2].At("kestu_ObjectToWorldArray", 12), 500.0f);
    // The second batch begins at node 250, so its matrix 3 belongs to node 253.
    EXPECT_EQ(batches[1].At("kestu_ObjectToWorldArray", 16 * 3 + 12), 253.0f);
    EXPECT_EQ(device.LogOf({"SetInvertWindingFromTransform"}), (std::vector<std::string>{"SetInvertWindingFromTransform(false)"}));
}

TEST_F(InstancingTest, AStateOrSubDrawChangeStartsADrawInsideTheBatch)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 10).Build();
    MakeNodes(6);
    // Only the first node has this flag, yet it shares a draw with node 1: the difference does not
    // split the run, and the winding follows the run's first node.
    nodes[0].flags = 4;
    // Nodes 2 and 3 differ from their neighbours in batching data, nodes 4 and 5 in the sub-draw
    // key, which gives three draws of two.
    nodes[2].batchingData[1] = 9;
    nodes[3].batchingData[1] = 9;
    entries[4].subDrawKey = 1;
    entries[5].subDrawKey = 1;
    Draw(layout);
    EXPECT_EQ(device.drawnInstances, (std::vector<uint32_t>{2, 2, 2}));
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.5f, 2.5f, 4.5f}));
    EXPECT_EQ(calls.subDrawKeys, (std::vector<uint32_t>{0, 0, 1}));
    // All six nodes fit the array of 10, so one shared sheet serves the three draws, and only the
    // base moves: 0.5, 2.5, 4.5.
    EXPECT_EQ(device.Shared().size(), 1u);
    EXPECT_EQ(device.LogOf({"SetInvertWindingFromTransform"}), (std::vector<std::string>{"SetInvertWindingFromTransform(true)"}));
}

TEST_F(InstancingTest, ASetUpThatRefusesSkipsTheDrawsUntilTheStateChanges)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 2).Build();
    MakeNodes(5);
    nodes[4].batchingData[1] = 3;
    calls.answer = false;
    // Four nodes at two per batch make two batches of equal state. The refusal is remembered
    // across them, so the set-up is asked once, while both batch sheets are still sent.
    layout.DrawNodes(nodes.data(), entries.data(), 4, &calls, &RecordSetup);
    EXPECT_TRUE(device.drawnInstances.empty());
    EXPECT_EQ(calls.subDrawKeys.size(), 1u);
    EXPECT_EQ(device.Shared().size(), 2u);
}

TEST_F(InstancingTest, AMeshChangeStartsARunWithItsOwnSetUp)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 8).Build();
    MakeNodes(4);
    nodes[2].meshKey = 8;
    nodes[3].meshKey = 8;
    Draw(layout);
    EXPECT_EQ(device.drawnInstances, (std::vector<uint32_t>{2, 2}));
    // The second base is 2.5 and not 0.5, so the new mesh goes on inside the same batch although
    // it needs a set-up of its own.
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.5f, 2.5f}));
    EXPECT_EQ(calls.subDrawKeys.size(), 2u);
}

TEST_F(InstancingTest, LODFadesAreQuantisedToSixteenthsAndNegativeFadesMirrored)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 16).Vector("kestu_LODFadeArray", 16, 1).Build();
    EXPECT_EQ(layout.GetBuiltinMask(), kInstancingObjectToWorld | kInstancingLODFade);
    MakeNodes(3);
    nodes[0].lodFade = 0.49f;
    nodes[1].lodFade = 1.0f;
    nodes[2].lodFade = -0.3f;
    Draw(layout);
    const SentSheet batch = device.Shared().at(0);
    // 0.49 * 16 is 7.84, rounded down to 7, and 7 / 16 is 0.4375. A full fade is held at 15 / 16 =
    // 0.9375.
    EXPECT_FLOAT_EQ(batch.At("kestu_LODFadeArray", 0), 0.4375f);
    EXPECT_FLOAT_EQ(batch.At("kestu_LODFadeArray", 1), 0.9375f);
    // A negative fade arrives as its magnitude without rounding: 0.3 is not a multiple of a
    // sixteenth.
    EXPECT_FLOAT_EQ(batch.At("kestu_LODFadeArray", 2), 0.3f);
}

TEST_F(InstancingTest, SpritesGiveTheirColourAndFlipVectors)
{
    InstancingProps layout =
        Programs().Matrix("kestu_ObjectToWorldArray", 16).Vector("kestu_SpriteFlipArray", 16).Vector("kestu_SpriteRendererColorArray", 16).Build();
    MakeNodes(2);
    SpriteNodeDrawData sprites[2] = {};
    sprites[0].color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    sprites[0].flipX = true;
    sprites[1].color = ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f);
    sprites[1].flipY = true;
    // The node keeps a plain pointer to the sprite data, so the local array has to outlive the
    // draw.
    nodes[0].customData = &sprites[0];
    nodes[1].customData = &sprites[1];
    Draw(layout);
    const SentSheet batch = device.Shared().at(0);
    // A flip is a sign per axis: -1 where flipped, 1 where not. The second sprite's vector begins
    // at float 4, and the fourth component is left unchecked.
    EXPECT_EQ(std::vector<float>(batch.values.at("kestu_SpriteFlipArray").begin(), batch.values.at("kestu_SpriteFlipArray").begin() + 3),
              (std::vector<float>{-1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(std::vector<float>(batch.values.at("kestu_SpriteFlipArray").begin() + 4, batch.values.at("kestu_SpriteFlipArray").begin() + 7),
              (std::vector<float>{1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(batch.values.at("kestu_SpriteRendererColorArray"),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f}));
}

TEST_F(InstancingTest, InverseWorldMatricesAreFilledBesideTheWorldMatricesOrAlone)
{
    // Runs once with the world matrices in the layout and once without, because the inverses must
    // not depend on the world array being sent.
    for (bool withWorld : {true, false})
    {
        Programs programs;
        if (withWorld)
            programs.Matrix("kestu_ObjectToWorldArray", 4);
        InstancingProps layout = programs.Matrix("kestu_WorldToObjectArray", 4).Build();
        // Both passes share one device; without this the second pass would read the first one's
        // batch at index 0.
        device.sent.clear();
        MakeNodes(3);
        Draw(layout);
        const SentSheet batch = device.Shared().at(0);
        EXPECT_EQ(batch.values.count("kestu_ObjectToWorldArray"), withWorld ? 1u : 0u);
        // Node 2 sits at x = 2, so its inverse moves by -2.
        EXPECT_EQ(batch.At("kestu_WorldToObjectArray", 16 * 2 + 12), -2.0f) << withWorld;
        EXPECT_EQ(batch.At("kestu_WorldToObjectArray", 16 * 2 + 0), 1.0f) << withWorld;
    }
}

TEST_F(InstancingTest, OtherValuesComeFromTheNodesSheetsOrTheMaterialOrAreZero)
{
    InstancingProps layout =
        Programs().Matrix("kestu_ObjectToWorldArray", 8).Vector("_TintArray", 8).Vector("_Glow", 8, 1).Matrix("_Bend", 8).Build();
    // Three sources are set up: the tint is in each node's own sheet, the glow only in the
    // material, and the bend matrix in neither.
    ShaderPropertySheet& material = NewSheet();
    material.SetFloat(FastPropertyName(Id("_Glow")), 0, 3.0f);
    layout.SetFallbackSheet(&material);
    MakeNodes(3);
    for (int i = 0; i < 3; ++i)
    {
        ShaderPropertySheet& own = NewSheet();
        own.SetVector(FastPropertyName(Id("_TintArray")), Vector4f(static_cast<float>(i), 0.0f, 0.0f, 1.0f), 0);
        nodes[i].customProperties = &own;
    }
    Draw(layout);
    const SentSheet batch = device.Shared().at(0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(batch.At("_TintArray", 4 * i), static_cast<float>(i));
        EXPECT_EQ(batch.At("_Glow", i), 3.0f);
        EXPECT_EQ(batch.At("_Bend", 16 * i), 0.0f);
        // The last diagonal element is 0 as well, so a matrix found nowhere is all zero there and
        // not an identity.
        EXPECT_EQ(batch.At("_Bend", 16 * i + 15), 0.0f);
    }
}

TEST_F(InstancingTest, ASheetWithATextureOrAnArrayOrAMismatchedKindIsNotCompatible)
{
    InstancingProps layout =
        Programs().Matrix("kestu_ObjectToWorldArray", 8).Vector("_TintArray", 8).Vector("_Glossiness", 0, 4, 1).Build();
    ShaderPropertySheet& fine = NewSheet();
    fine.SetVector(FastPropertyName(Id("_TintArray")), Vector4f(1, 1, 1, 1), 0);
    // A plain float that the layout does not know does no harm to compatibility.
    fine.SetFloat(FastPropertyName(Id("_Unread")), 0, 1.0f);
    EXPECT_TRUE(layout.IsCompatibleSheet(fine));

    ShaderPropertySheet& textured = NewSheet();
    // The texture's name is not in the layout either, but a texture rules the sheet out
    // regardless.
    textured.SetTextureFromID(FastPropertyName(Id("_MainTex")), TextureID{5}, kTexDim2D, 0);
    EXPECT_FALSE(layout.IsCompatibleSheet(textured));

    ShaderPropertySheet& array = NewSheet();
    const float values[3] = {1, 2, 3};
    // The same unknown name that was accepted as a single float is refused as an array.
    array.SetArrayValues(FastPropertyName(Id("_Unread")), PropertyKind::Float, values, 3);
    EXPECT_FALSE(layout.IsCompatibleSheet(array));

    ShaderPropertySheet& wrongKind = NewSheet();
    wrongKind.SetFloat(FastPropertyName(Id("_TintArray")), 0, 1.0f);
    EXPECT_FALSE(layout.IsCompatibleSheet(wrongKind));

    ShaderPropertySheet& shared = NewSheet();
    // The kind fits, but this value is shared by the whole draw, so a sheet that belongs to one
    // node cannot supply it.
    shared.SetVector(FastPropertyName(Id("_Glossiness")), Vector4f(1, 1, 1, 1), 0);
    EXPECT_FALSE(layout.IsCompatibleSheet(shared));
}

TEST_F(InstancingTest, AnInstancedMeshTakesMissingArrayElementsFromTheMaterial)
{
    InstancingProps layout =
        Programs().Matrix("kestu_ObjectToWorldArray", 250).Matrix("kestu_WorldToObjectArray", 250).Vector("_TintArray", 250).Build();
    ShaderPropertySheet& material = NewSheet();
    material.SetVector(FastPropertyName(Id("_TintArray")), Vector4f(0.5f, 0.5f, 0.5f, 1.0f), 0);
    layout.SetFallbackSheet(&material);

    ShaderPropertySheet& user = NewSheet();
    std::vector<Matrix4x4f> worlds;
    for (int i = 0; i < 10; ++i)
        worlds.push_back(Translation(static_cast<float>(i), 1.0f, 0.0f));
    // The length of this array sets the instance count, 10, well below the 250 that the layout
    // allows.
    user.SetArrayValues(FastPropertyName(Id("kestu_ObjectToWorldArray")), PropertyKind::Matrix, worlds.data(), 10);
    const Vector4f tints[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    user.SetArrayValues(FastPropertyName(Id("_TintArray")), PropertyKind::Vector, tints, 4);

    layout.DrawMeshInstanced(user, MeshDrawStreams(), DrawBuffersRange{kPrimitiveTriangles, 0, 6, 0, 0, 4, 1, 0});
    EXPECT_EQ(device.drawnInstances, (std::vector<uint32_t>{10}));
    // This path sends a whole base of 0, without the half that node draws add.
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.0f}));
    const std::vector<SentSheet> shared = device.Shared();
    ASSERT_EQ(shared.size(), 1u);
    const SentSheet& batch = shared[0];
    EXPECT_EQ(batch.sizes.at("_TintArray"), 10);
    // Tint 2 is blue and tint 3 has green set, so these two floats show that the user's elements
    // kept their places. From element 4 on, the material's 0.5 fills in.
    EXPECT_EQ(batch.At("_TintArray", 4 * 2 + 2), 1.0f);
    EXPECT_EQ(batch.At("_TintArray", 4 * 3 + 1), 1.0f);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(batch.At("_TintArray", 4 * i), 0.5f) << i;
    EXPECT_EQ(batch.At("kestu_ObjectToWorldArray", 16 * 9 + 12), 9.0f);
    EXPECT_EQ(batch.At("kestu_WorldToObjectArray", 16 * 9 + 12), -9.0f);
    // The worlds are translated by 1 in y too, so the inverse holds -1 at float 13.
    EXPECT_EQ(batch.At("kestu_WorldToObjectArray", 16 * 9 + 13), -1.0f);
}

TEST_F(InstancingTest, AnInstancedMeshWhoseArraysSufficeSendsTheUserSheetItself)
{
    InstancingProps layout =
        Programs().Matrix("kestu_ObjectToWorldArray", 4).Matrix("kestu_WorldToObjectArray", 4).Vector("_TintArray", 4).Vector("_Glow", 4, 1).Build();
    ShaderPropertySheet& material = NewSheet();
    material.SetFloat(FastPropertyName(Id("_Glow")), 0, 2.0f);
    layout.SetFallbackSheet(&material);
    ShaderPropertySheet& user = NewSheet();
    std::vector<Matrix4x4f> worlds;
    std::vector<Vector4f> tints;
    for (int i = 0; i < 6; ++i)
    {
        worlds.push_back(Translation(static_cast<float>(i), 0.0f, 0.0f));
        tints.push_back(Vector4f(static_cast<float>(i), 0, 0, 1));
    }
    user.SetArrayValues(FastPropertyName(Id("kestu_ObjectToWorldArray")), PropertyKind::Matrix, worlds.data(), 6);
    // Six elements cover the first batch of four, so no tint has to be filled in and the sheet can
    // go out as it is, still six long.
    user.SetArrayValues(FastPropertyName(Id("_TintArray")), PropertyKind::Vector, tints.data(), 6);

    layout.DrawMeshInstanced(user, MeshDrawStreams(), DrawBuffersRange{kPrimitiveTriangles, 0, 6, 0, 0, 4, 1, 0});
    EXPECT_EQ(device.drawnInstances, (std::vector<uint32_t>{4, 2}));
    const std::vector<SentSheet> shared = device.Shared();
    // The constants, the user sheet, the inverses alone, then the second batch.
    ASSERT_EQ(shared.size(), 4u);
    // The glow is absent from the user sheet, so the material's value is repeated once for each of
    // the four slots of a batch.
    EXPECT_EQ(shared[0].values.at("_Glow"), (std::vector<float>{2, 2, 2, 2}));
    EXPECT_EQ(shared[1].sizes.at("_TintArray"), 6);
    EXPECT_EQ(shared[2].sizes.size(), 1u);
    EXPECT_EQ(shared[2].At("kestu_WorldToObjectArray", 16 * 3 + 12), -3.0f);
    EXPECT_EQ(shared[3].sizes.at("_TintArray"), 2);
    // The second batch starts at instance 4, so its element 1, at float 4, is instance 5. The
    // matrices below are shifted in the same way.
    EXPECT_EQ(shared[3].At("_TintArray", 4), 5.0f);
    EXPECT_EQ(shared[3].At("kestu_ObjectToWorldArray", 16 + 12), 5.0f);
    EXPECT_EQ(shared[3].At("kestu_WorldToObjectArray", 12), -4.0f);
}

TEST_F(InstancingTest, AnInstancedMeshWithoutWorldMatricesDrawsNothing)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 4).Vector("_TintArray", 4).Build();
    ShaderPropertySheet& user = NewSheet();
    const Vector4f tints[2] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    user.SetArrayValues(FastPropertyName(Id("_TintArray")), PropertyKind::Vector, tints, 2);
    layout.DrawMeshInstanced(user, MeshDrawStreams(), DrawBuffersRange{kPrimitiveTriangles, 0, 6, 0, 0, 4, 1, 0});
    EXPECT_TRUE(device.drawnInstances.empty());
    // The instance count comes from the world matrices, so without them the draw ends before even
    // a sheet is sent; the two tints do not stand in for it.
    EXPECT_TRUE(device.sent.empty());
}

TEST_F(InstancingTest, BatchSheetsHoldExactlyTheLayoutsArrays)
{
    InstancingProps layout = Programs().Matrix("kestu_ObjectToWorldArray", 64).Vector("_TintArray", 64).Vector("kestu_LODFadeArray", 64, 1).Build();
    ShaderPropertySheet* sheet = AllocateInstancingPropertySheet(layout, 20);
    // The caller receives the single reference and has to release it, as the end of this test
    // does.
    EXPECT_EQ(sheet->GetRefCount(), 1);
    EXPECT_EQ(sheet->GetPropertyCount(), 3);
    // One instance takes 64 + 16 + 4 = 84 bytes, so 20 instances take 1680 bytes, with no room for
    // anything else.
    EXPECT_EQ(sheet->GetValueByteSize(), 20u * static_cast<size_t>(layout.GetBytesPerInstance()));
    EXPECT_EQ(sheet->GetArraySize(sheet->FindPropertyIndex(FastPropertyName(Id("_TintArray")), PropertyKind::Vector)), 20);
    sheet->Release();
}

TEST_F(InstancingTest, TheSupportFlagFollowsTheCapabilitiesWhenTheyAreUpdated)
{
    GetGraphicsCaps().shaderCaps = 0x1;
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    EXPECT_FALSE(IsGpuInstancingSupported());
    GetGraphicsCaps().shaderCaps = 0x801;
    // The capabilities have changed but the callback has not run yet, so the flag must still give
    // its old answer. It is a stored result, not a fresh read on each call.
    EXPECT_FALSE(IsGpuInstancingSupported());
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    EXPECT_TRUE(IsGpuInstancingSupported());
}

TEST_F(InstancingTest, ThePoolsHandOutAlignedBlocksForOneRenderer)
{
    void* instanced = AllocateInstancedMeshRendererBlock();
    void* indirect = AllocateIndirectMeshRendererBlock();
    ASSERT_NE(instanced, nullptr);
    ASSERT_NE(indirect, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(instanced) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(indirect) % 16, 0u);
    FreeInstancedMeshRendererBlock(instanced);
    FreeIndirectMeshRendererBlock(indirect);
    // A freed block is handed out again by the next allocation of the same kind, which is why the
    // old pointer can be used to free it below.
    EXPECT_EQ(AllocateInstancedMeshRendererBlock(), instanced);
    FreeInstancedMeshRendererBlock(instanced);
}
}
