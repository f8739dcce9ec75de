// Arbitrary bytes as a GI data file: the first byte picks the kind, the rest
// is the file, read by that kind's reader and released. Nothing may crash,
// hang, leak or allocate beyond the file's size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/GIData/GIDataWriter.h"

namespace
{
// The position is the kind: files in WriteSeeds and the switch in LLVMFuzzerTestOneInput follow
// the same order, so the three have to change together.
const char* const kSuffixes[] = {"iws.neo", "vis", "caw", "rsc.neo", "rgb", "ecm", "rpc.neo", "pos"};
TemporaryFolder* s_Folder = nullptr;
// The same for every input, so each kind has one fixed file name.
Hash128 s_Hash;

void WriteSeeds(const char* folder)
{
    float origin[] = {0, 0, 0}, u[] = {2, 0, 0}, v[] = {0, 0, 2}, n[] = {0, 1, 0};
    GIDataWriter::SystemSource system = GIDataWriter::MakePlaneSystem(s_Hash, 4, 3, origin, u, v, n, 2, 2, 0.5f, 0.5f);
    std::string files[] = {GIDataWriter::InputWorkspaceBytes(system), GIDataWriter::VisibilityBytes(system),
                           GIDataWriter::ClusterAlbedoBytes(system),  GIDataWriter::RadSystemCoreBytes(system),
                           GIDataWriter::RGBXTextureBytes(system),    GIDataWriter::ChartMapBytes(system),
                           GIDataWriter::RadProbeSetCoreBytes(s_Hash, 2), GIDataWriter::ProbePositionsBytes({0, 1, 2, 0, 3, 4, 5, 0})};
    // Seed 3 is the byte 3 followed by the bytes of files[3], the form the fuzzer splits again.
    for (int kind = 0; kind < 8; ++kind)
        TemporaryFolder::WriteFile(std::string(folder) + "/seed-" + std::to_string(kind), std::string(1, static_cast<char>(kind)) + files[kind]);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CreateFileSystem();
    s_Folder = new TemporaryFolder();
    SetCurrentDirectory(s_Folder->Path().c_str());
    for (int i = 0; i < 16; ++i)
        s_Hash.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    // The hash begins with 0xA0, hence the folder's name. It is made once here, because the inputs
    // only write files into it, and it has to exist before the first of them.
    CreateDirectoryIfMissing(s_Folder->Join("GI/a0").c_str(), true);
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The low three bits pick the kind and the next one the quiet flag below: 11 is 8 + 3, so kind
    // 3 read quietly.
    int kind = data[0] % 8;
    core::string folder = s_Folder->Join("GI").c_str();
    // Written under the folder and hash the readers are given, so that they find it by themselves.
    // An earlier input of the same kind is overwritten.
    TemporaryFolder::WriteFile(s_Folder->Join("GI/" + std::string(MakeGIFileName(s_Hash, kSuffixes[kind]).c_str())),
                               std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    CapturedLog quiet;
    uint32_t flags = (data[0] & 8) ? kGIReadQuiet : 0;
    // Both holders are made for every kind, though a single member of one of them is handed to a
    // reader.
    RadiosityData system;
    ProbeSetData probes;
    switch (kind)
    {
        case 0: ReadInputWorkspaceFile(system.inputWorkspace, folder, s_Hash, -1, flags); break;
        case 1: ReadVisibilityDataFile(system.visibilityData, folder, s_Hash, -1, flags); break;
        case 2: ReadClusterAlbedoWorkspaceFile(system.clusterAlbedo, folder, s_Hash, -1, flags); break;
        case 3: ReadRadSystemCoreFile(system.radiosityCore, folder, s_Hash, -1, flags); break;
        case 4: ReadRGBXTextureFile(system.rgbxTexture, folder, s_Hash, -1, flags); break;
        case 5: ReadChartMapFile(system.chartMap, folder, s_Hash, -1, flags); break;
        case 6: ReadRadProbeSetCoreFile(probes.core, folder, s_Hash, -1, flags); break;
        default: ReadProbeSetPositionsFile(probes.positions, folder, s_Hash, -1, flags); break;
    }
    // Runs whether or not the read succeeded, so both releases have to cope with holders that are
    // empty or only partly filled.
    ReleaseRadiosityData(system);
    ReleaseProbeSetData(probes);
    return 0;
}
