#pragma once
#include <vector>
#include <cstdint>

#include "PlatformLayer/Enlighten/GeoStream.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Strings/String.h"

class FileAccessor;
struct ProbeSetPositions;
namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct ClusterAlbedoWorkspaceMaterialData;
struct RadProbeSetCore;
struct GeoRGBXTexture;
} // namespace Enlighten

// A system's chart map: one chart value per albedo texel (GI label, 16-byte
// aligned); no values when width x height is 0 or less.
struct ChartMap
{
    int32_t* values = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    void* visibilityData = nullptr; // one block, GI label, 16-byte aligned
    Enlighten::RadSystemCore* radiosityCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* clusterAlbedo = nullptr;
    Enlighten::GeoRGBXTexture* rgbxTexture = nullptr;
    ChartMap* chartMap = nullptr;
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    void* dynamicMaterialWorkspace = nullptr;
    void* albedoBuffer = nullptr;
    void* emissiveBuffer = nullptr;
    // Per cluster of the workspace, RGBA: an emission colour that animation
    // set for the cluster's renderer (alpha 1), over what the meta pass gave.
    std::vector<float> dynamicEmission;
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* core = nullptr;
    ProbeSetPositions* positions = nullptr;
};

// Reader flags.
enum : uint32_t
{
    kGIReadQuiet = 1
};

const char* GetVariantName(int32_t index);
// "ref" without a record, else the name of the variant index it holds.
const char* GetRecordVariantName(const int32_t* variantIndex);
core::string MakeGIFileName(const Hash128& hash, const char* suffix);
core::string GetGIFilePath(const core::string& folder, const core::string& fileName);
// Opens the file for reading; an "archive:/" folder falls back to the
// "Lightmaps" folder beside its parent.
bool OpenGIFile(FileAccessor& accessor, const core::string& folder, const core::string& fileName, bool quiet);

// The kit's stream over an open engine file, buffered through one aligned
// 4096-byte window.
class KestuGeoStream : public Geo::IGeoStream
{
public:
    static constexpr uint64_t kWindowSize = 4096;
    explicit KestuGeoStream(FileAccessor& accessor) : m_Accessor(accessor) {}
    ~KestuGeoStream() override {}

    size_t Read(void* destination, size_t size, size_t count) override;
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() override { return m_End != 0; }
    bool IsOk() override { return m_Ok != 0; }
    size_t Write(const void* source, size_t size, size_t count) override;

    // The file's bytes after the current position: counts read from a file
    // are checked against it before anything is allocated.
    uint64_t BytesLeft();
    // The bytes held in the window (reads that bypass it leave it as it was).
    uint64_t WindowBytes() const { return m_WindowSize; }

private:
    bool FlushWindow();

    FileAccessor& m_Accessor;
    uint8_t m_Ok = 1;
    uint8_t m_End = 0;
    uint64_t m_Position = 0;
    uint64_t m_WindowOffset = 0;
    uint64_t m_WindowSize = 0;
    uint8_t m_Window[kWindowSize];
};

bool ReadChartMap(ChartMap& map, KestuGeoStream& stream);

bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);
bool ReadVisibilityDataFile(void*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);
bool ReadClusterAlbedoWorkspaceFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& result, const core::string& folder, const Hash128& hash,
                                    int32_t variant, uint32_t flags);
bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);
bool ReadRGBXTextureFile(Enlighten::GeoRGBXTexture*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);
bool ReadChartMapFile(ChartMap*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);
bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);
bool ReadProbeSetPositionsFile(ProbeSetPositions*& result, const core::string& folder, const Hash128& hash, int32_t variant, uint32_t flags);

void FreeChartMap(ChartMap* map);
void ReleaseRadiosityData(RadiosityData& data);
void ReleaseWorkingBuffers(RadiosityData& data);
bool CreateWorkingBuffers(RadiosityData& data);
void ReleaseProbeSetData(ProbeSetData& data);
