#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GfxDevice;

// One distinct vertex layout of the running program, interned by the
// manager: geometry of the same layout shares one format and its device
// declarations. A format answers, for the channels a shader needs, the
// declaration to draw with: its own channels, those of an optional second
// format whose streams follow its own, the nearest lower texture coordinate
// for a missing one, and default streams for missing normals, colours and
// tangents (numbered as AddDefaultVertexStreams adds them).
//
// Formats and their caches change without a lock: they are used by one
// thread at a time (the one that uploads and draws geometry; render jobs run
// one after another on the calling thread). Debug builds assert it.
class MeshVertexFormat
{
public:
    MeshVertexFormat(int32_t id, const VertexChannelsInfo& layout, bool realDevice);
    MeshVertexFormat(const MeshVertexFormat& other);
    MeshVertexFormat& operator=(const MeshVertexFormat&) = delete;
    // The declarations belong to the device that made them.
    ~MeshVertexFormat();

    int32_t GetID() const { return m_ID; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    // One more than the highest stream of its channels; 1 without channels.
    int GetStreamCount() const;

    // Made on the first request of the channels, second format and flag, and
    // cached; null only when the device answers null. floatDefaults picks
    // float default normals and tangents (one 28-byte stream) over packed
    // ones.
    VertexDeclaration* GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* second, int floatDefaults);

private:
    struct CachedDeclaration
    {
        int64_t key;
        VertexDeclaration* declaration;
    };

    VertexDeclaration* CreateVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* second, int floatDefaults) const;

    int32_t m_ID;
    uint32_t m_ChannelMask;
    VertexChannelsInfo m_Channels;
    // Sorted by key, searched by halving; made by the device of that serial
    // (a later device starts the cache again: the old one freed them).
    dynamic_array<CachedDeclaration> m_Declarations;
    uint32_t m_DeclarationsDevice = 0;
    bool m_RealDevice;
    int32_t m_InUse;
};

// A channel layout as a map key: ordered byte by byte.
struct ChannelLayoutKey
{
    VertexChannelsInfo layout;
    bool operator<(const ChannelLayoutKey& other) const;
};

// Interns layouts; formats live until the manager is destroyed at clean-up,
// so a format pointer stays valid for the rest of the run.
class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager();
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The format of exactly that layout (every byte counts), made on first
    // use with the next id from 1. Never null.
    MeshVertexFormat* GetFormat(const VertexChannelsInfo& layout);
    int32_t GetFormatCount() const { return m_Count; }

private:
    vector_map<ChannelLayoutKey, MeshVertexFormat*> m_Formats;
    int32_t m_Count;
    int32_t m_InUse;
};

// The manager, from runtime initialisation to clean-up; null outside.
MeshVertexFormatManager* GetMeshVertexFormatManagerPtr();
MeshVertexFormatManager& GetMeshVertexFormatManager();

// A vertex format for a fixed channel mask, declared as a static object and
// resolved by InitializeAll during the engine's graphics start-up (channels
// in stream 0 with the default formats). At most 20 exist; a further one is
// refused with an error and stays unresolved.
class StaticMeshVertexFormat
{
public:
    explicit StaticMeshVertexFormat(uint32_t channelMask);
    ~StaticMeshVertexFormat();
    StaticMeshVertexFormat(const StaticMeshVertexFormat&) = delete;
    StaticMeshVertexFormat& operator=(const StaticMeshVertexFormat&) = delete;

    uint32_t GetChannelMask() const { return m_ChannelMask; }
    // Null until resolved.
    MeshVertexFormat* GetVertexFormat() const { return m_Format; }
    bool IsRegistered() const { return m_Registered; }

    // Resolves every registered format in registration order. Main thread.
    static void InitializeAll();
    static int GetRegisteredCount();

private:
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format;
    bool m_Registered;
};
