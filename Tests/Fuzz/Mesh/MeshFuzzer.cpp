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
#include "Tests/Fuzz/FuzzedObjectRead.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Set once in LLVMFuzzerInitialize and shared by all inputs, so whatever an input leaves in it is
// seen by the next.
RecordingGfxDevice* s_Device = nullptr;
// Filled at start-up from a fresh mesh's own transfer; LLVMFuzzerTestOneInput passes it to the
// reader with each input.
TypeTree* s_Tree = nullptr;

Mesh* NewMesh() { return static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)); }

// Writes three files for each compression level from 0 to 3, twelve in all, one for each reader.
void WriteSeeds(const std::string& folder)
{
    for (int level = 0; level <= 3; ++level)
    {
        Mesh* mesh = NewMesh();
        FillFixtureMesh(*mesh);
        mesh->SetMeshCompression(static_cast<uint8_t>(level));
        const std::string name = "level" + std::to_string(level);
        WriteFuzzSeed(folder, name + ".stream", kStream, WriteStreamThrough([&](StreamWriteTransfer& w) { mesh->VirtualTransfer(w); }));
        WriteFuzzSeed(folder, name + ".tree", kTypeTree, WriteStreamThrough([&](StreamWriteTransfer& w) { mesh->VirtualTransfer(w); }));
        // The swap changes the mesh's own index and vertex bytes in place, so it has to follow the
        // two seeds in native order. After it the mesh is good only for the swapped seed, which is
        // why each level starts from a new one.
        mesh->SwapIndexBytes();
        mesh->GetWritableVertexData().SwapEndianness();
        WriteFuzzSeed(folder, name + ".swapped", kSwapped, WriteSwappedThrough([&](SwappingWriteTransfer& w) { mesh->Transfer(w); }));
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
    // This transfer is what fills the tree; the mesh only supplies the layout and can go right
    // after.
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
    // The modulo gives every byte value a reader, so no first byte is rejected.
    const FuzzReader reader = static_cast<FuzzReader>(data[0] % kReaderCount);
    // Leaves out the reader byte. An input of one byte gives an empty vector, so the readers also
    // meet a mesh with no data.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    CapturedLog quiet;
    Mesh* mesh = NewMesh();
    ReadFuzzedObject(reader, *s_Tree, bytes, *mesh);
    mesh->AwakeAfterLoad(0);
    mesh->RecalculateBounds(true);
    MeshDrawStreams streams;
    mesh->GetVertexStreams(streams, kShaderChannelMaskAll, nullptr, 0);
    MeshRenderingData rendering;
    mesh->AcquireMeshRenderingData(rendering);
    // The submesh count comes from the input; the limit of 8 keeps the time spent on one input
    // bounded.
    for (int32_t i = 0; i < mesh->GetSubMeshCount() && i < 8; ++i)
    {
        DrawBuffersRange range;
        Mesh::PrepareSubMeshDrawParams(rendering, kShaderChannelMaskVertex, i, streams, range, 0);
    }
    rendering.Release();
    mesh->GetBoneInfluences(2);
    // The device outlives the input, so its log is emptied here and does not grow over a long run.
    s_Device->ClearLog();
    Object::DestroyObjectImmediately(mesh);
    return 0;
}
