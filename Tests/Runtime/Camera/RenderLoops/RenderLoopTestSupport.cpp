/*
 * Turns the draw callbacks of render nodes into lines of text, so that a test can compare what was
 * drawn, in which order and under which device state. Each callback appends to one list that lasts
 * for the whole process, and the fixture's constructor empties it before a test draws. The fixture
 * also swaps in its own device and a caps preset, and puts the saved caps back at the end.
 */
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
DrawnLine Capture(std::string text)
{
    // The vectors are copied at the moment of the draw, because a later draw may overwrite the
    // device's values.
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    return DrawnLine{std::move(text), builtins.Vector(kShaderVecLODFade), builtins.Vector(kShaderVecSHAr)};
}

void RecordBatch(const char* name, const void* batch, uint32_t channels)
{
    const BatchRendererBatch& drawn = *static_cast<const BatchRendererBatch*>(batch);
    std::string text = name;
    for (int32_t i = 0; i < drawn.batch.count; ++i)
        text += " " + std::to_string(drawn.batch.entries[i].nodeIndex) + ":" + std::to_string(drawn.batch.entries[i].subMeshIndex);
    text += drawn.batch.allowDynamicBatching ? " dynamic" : "";
    text += drawn.mayMerge ? " merge" : "";
    text += drawn.instancing != nullptr ? " instanced" : "";
    // The mask is printed only when it is not plain vertex, so an unexpected mask changes the line
    // and fails the comparison.
    text += channels != kShaderChannelMaskVertex ? " flags " + std::to_string(channels) : "";
    DrawnLines().push_back(Capture(text));
}
}  // namespace

std::vector<DrawnLine>& DrawnLines()
{
    static std::vector<DrawnLine> lines;
    return lines;
}

Lines DrawnTexts()
{
    Lines texts;
    for (const DrawnLine& line : DrawnLines())
        texts.push_back(line.text);
    return texts;
}

void RecordSingleDraw(RenderNodeQueue&, int32_t nodeIndex, uint32_t, int32_t subMesh)
{
    DrawnLines().push_back(Capture("single " + std::to_string(nodeIndex) + ":" + std::to_string(subMesh)));
}

void RecordOwnDataDraw(RenderNodeQueue&, int32_t nodeIndex, uint32_t, int32_t subMesh, void*)
{
    DrawnLines().push_back(Capture("own " + std::to_string(nodeIndex) + ":" + std::to_string(subMesh)));
}

void RecordBatchA(RenderNodeQueue&, const void* batch, uint32_t channels) { RecordBatch("batchA", batch, channels); }
void RecordBatchB(RenderNodeQueue&, const void* batch, uint32_t channels) { RecordBatch("batchB", batch, channels); }

RenderLoopTest::RenderLoopTest()
    : material(KESTU_NEW(SharedMaterialData, kMemShader)(kMemShader)), shader(NewTestObject<Shader>()), m_SavedCaps(GetGraphicsCaps())
{
    // m_SavedCaps took its copy in the initializer list, before the preset overwrites the global
    // caps.
    ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    SetGfxDevice(&device);
    DrawnLines().clear();
}

RenderLoopTest::~RenderLoopTest()
{
    queue.Cleanup();
    material->Release();
    Object::DestroyObjectImmediately(shader);
    // The device is a member and dies after this body, so the global pointer to it has to go
    // first.
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = m_SavedCaps;
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
}

int32_t RenderLoopTest::AddNode(uint8_t batchingByte, float lodFade)
{
    const int32_t index = queue.AppendNodes(1);
    RenderNode& node = queue.GetNode(index);
    node.worldMatrix.SetIdentity();
    node.singleDraw = &RecordSingleDraw;
    node.batchDraw = &RecordBatchA;
    node.batchingData[0] = batchingByte;
    node.lodFade = lodFade;
    node.lightmapIndex = node.lightmapIndexDynamic = 0xFFFF;
    node.proxyVolumeIndex = -1;
    return index;
}
