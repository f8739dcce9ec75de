// Arbitrary bytes as a stored mesh. The first byte picks the reader (stream,
// the other byte order, or the type tree of the current layout); the rest is
// the mesh's data. What is read is then bounded, uploaded and drawn on the
// recording device. Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/MeshTransfer.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Runtime/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
enum Reader : uint8_t
{
    kStream = 0,
    kSwapped = 1,
    kTypeTree = 2,
    kReaderCount = 3,
};

RecordingGfxDevice* s_Device = nullptr;
TypeTree* s_Tree = nullptr;

Mesh* NewMesh() { return static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)); }

void WriteSeed(const std::string& folder, const char* name, Reader reader, const std::vector<uint8_t>& bytes)
{
    std::string data(1, static_cast<char>(reader));
    data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TemporaryFolder::WriteFile(folder + "/" + name, data);
}

void WriteSeeds(const std::string& folder)
{
    for (int level = 0; level <= 3; ++level)
    {
        Mesh* mesh = NewMesh();
        FillFixtureMesh(*mesh);
        mesh->SetMeshCompression(static_cast<uint8_t>(level));
        const std::string name = "level" + std::to_string(level);
        WriteSeed(folder, (name + ".stream").c_str(), kStream, WriteStreamThrough([&](StreamWriteTransfer& w) { mesh->VirtualTransfer(w); }));
        WriteSeed(folder, (name + ".tree").c_str(), kTypeTree, WriteStreamThrough([&](StreamWriteTransfer& w) { mesh->VirtualTransfer(w); }));
        mesh->SwapIndexBytes();
        mesh->GetWritableVertexData().SwapEndianness();
        WriteSeed(folder, (name + ".swapped").c_str(), kSwapped, WriteSwappedThrough([&](SwappingWriteTransfer& w) { mesh->Transfer(w); }));
        Object::DestroyObjectImmediately(mesh);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModelForTests();
    ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
    s_Device = new RecordingGfxDevice();
    s_Device->SetLogSink(nullptr);
    SetGfxDevice(s_Device);
    Mesh* mesh = NewMesh();
    s_Tree = new TypeTree();
    TypeTreeBuildTransfer build(*s_Tree, kTransferNoFlags, mesh, static_cast<int32_t>(sizeof(Mesh)));
    mesh->VirtualTransfer(build);
    Object::DestroyObjectImmediately(mesh);
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Reader reader = static_cast<Reader>(data[0] % kReaderCount);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    CapturedLog quiet;
    Mesh* mesh = NewMesh();
    switch (reader)
    {
        case kStream: ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& r) { mesh->VirtualTransfer(r); }); break;
        case kSwapped:
            ReadThrough<SwappedStreamReadTransfer>(bytes, [&](SwappedStreamReadTransfer& r) { mesh->VirtualTransfer(r); }, kTransferSwapEndianness);
            break;
        default: ReadByTypeTreeThrough(*s_Tree, bytes, [&](TypeTreeReadTransfer& r) { mesh->VirtualTransfer(r); }); break;
    }
    mesh->AwakeAfterLoad(0);
    mesh->RecalculateBounds(true);
    MeshDrawStreams streams;
    mesh->GetVertexStreams(streams, kShaderChannelMaskAll, nullptr, 0);
    MeshRenderingData rendering;
    mesh->AcquireMeshRenderingData(rendering);
    for (int32_t i = 0; i < mesh->GetSubMeshCount() && i < 8; ++i)
    {
        DrawBuffersRange range;
        Mesh::PrepareSubMeshDrawParams(rendering, kShaderChannelMaskVertex, i, streams, range, 0);
    }
    rendering.Release();
    mesh->GetBoneInfluences(2);
    s_Device->ClearLog();
    Object::DestroyObjectImmediately(mesh);
    return 0;
}
