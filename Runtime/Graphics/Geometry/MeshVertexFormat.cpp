/*
 * Turns a mesh's channel layout plus a shader's channel request into the device's vertex
 * declaration. The manager interns layouts, so that equal ones share one format object, and that
 * format keeps a sorted cache of declarations made by the current device. On a cache miss the
 * request is resolved channel by channel, from real data, a lower texture coordinate or a default
 * stream, before the device is asked. Static formats enter themselves in a table on construction
 * and get their format later, when InitializeAll runs with a manager in place.
 */
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"

namespace
{
// Debug check of the one-thread-at-a-time rule: entering while another
// thread is inside trips the assertion.
class ExclusiveUse
{
public:
    explicit ExclusiveUse(int32_t& flag) : m_Flag(flag)
    {
#if !defined(NDEBUG)
        // The exchange marks the flag and reads its former value in one step, so two threads
        // cannot both see 0. Re-entering on the same thread trips it as well, because the flag
        // records no owner.
        AssertMsg(__atomic_exchange_n(&m_Flag, 1, __ATOMIC_ACQUIRE) == 0, "vertex formats are used by two threads at once");
#endif
    }
    ~ExclusiveUse()
    {
#if !defined(NDEBUG)
        // The release store pairs with the acquire in the constructor: the next user sees the
        // finished changes to the cache or map.
        __atomic_store_n(&m_Flag, 0, __ATOMIC_RELEASE);
#endif
    }

private:
    int32_t& m_Flag;
};

// The three kinds of default stream and where their channels lie.
enum DefaultStreamKind
{
    kDefaultStreamColor = 0,       // stride 8: white colour, then zeros
    kDefaultStreamPacked = 1,      // stride 8: packed normal, packed tangent
    kDefaultStreamFloats = 2,      // stride 28: normal floats, tangent floats
    kDefaultStreamKindCount = 3,
};

// Offsets follow from the sizes before them: three normal floats take 12 bytes, so the tangent
// starts at 12 and its four floats end at 28. In the colour stream, channels other than colour
// read the zeros at offset 4.
ChannelInfo DefaultStreamChannel(DefaultStreamKind kind, int channel, uint8_t stream)
{
    switch (kind)
    {
        case kDefaultStreamPacked:
            return ChannelInfo{stream, static_cast<uint8_t>(channel == kShaderChannelTangent ? 4 : 0), kVertexFormatColor, 4};
        case kDefaultStreamFloats:
            return channel == kShaderChannelTangent ? ChannelInfo{stream, 12, kVertexFormatFloat, 4} : ChannelInfo{stream, 0, kVertexFormatFloat, 3};
        default:
            return ChannelInfo{stream, static_cast<uint8_t>(channel == kShaderChannelColor ? 0 : 4), kVertexFormatColor, 4};
    }
}

bool IsTexCoord(int channel) { return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3; }

RuntimeStatic<MeshVertexFormatManager> s_MeshVertexFormatManager("MeshVertexFormatManager", "Managers", kMemDefault, true, 0, 16);

// The static formats in registration order.
StaticMeshVertexFormat* s_StaticFormats[kMaxStaticMeshVertexFormats];
// Constant initialisation sets this before constructors of static objects run, so a
// StaticMeshVertexFormat in another source file can register whatever the initialisation order.
int s_StaticFormatCount = 0;
}

// ---- MeshVertexFormat --------------------------------------------------------------------

MeshVertexFormat::MeshVertexFormat(int32_t id, const VertexChannelsInfo& layout, bool realDevice)
    : m_ID(id), m_ChannelMask(0), m_Channels(layout), m_Declarations(kMemGeometry), m_RealDevice(realDevice), m_InUse(0)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (layout[channel].dimension != 0)
            m_ChannelMask |= 1u << channel;
    }
}

// The copy keeps the id and the cached declaration pointers together with the serial that dates
// them. The in-use flag starts at 0, since it describes a call on the source object.
MeshVertexFormat::MeshVertexFormat(const MeshVertexFormat& other)
    : m_ID(other.m_ID), m_ChannelMask(other.m_ChannelMask), m_Channels(other.m_Channels), m_Declarations(other.m_Declarations),
      m_DeclarationsDevice(other.m_DeclarationsDevice), m_RealDevice(other.m_RealDevice), m_InUse(0)
{
}

MeshVertexFormat::~MeshVertexFormat() = default;

int MeshVertexFormat::GetStreamCount() const
{
    int highest = 0;
    // Clearing the lowest set bit visits the channels present: 1010 becomes 1000, then 0. Gaps
    // count too, so channels in streams 0 and 2 give 3, and streams appended after these cannot
    // collide with them.
    for (uint32_t rest = m_ChannelMask; rest != 0; rest &= rest - 1)
    {
        const int stream = m_Channels[LowestChannel(rest)].stream;
        highest = stream > highest ? stream : highest;
    }
    return highest + 1;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* second, int floatDefaults)
{
    ExclusiveUse use(m_InUse);
    // Channels nobody can supply are not part of the key; a second format's
    // own channels count only as texture coordinates or defaultable ones.
    const uint32_t requested = requestedChannels & (m_ChannelMask | GetGraphicsCaps().defaultStreamChannels | kShaderChannelMaskTexCoords);
    // Channels sit in the low bits, the default flag at bit 24 and the second format's id from bit
    // 32. Channels 0x5 with float defaults and second format 3 give 0x301000005. Ids start at 1,
    // which leaves 0 for no second format.
    const int64_t key = static_cast<int64_t>(requested & kShaderChannelMaskAll) | static_cast<int64_t>(floatDefaults != 0 ? 1 : 0) << 24 |
                        static_cast<int64_t>(second != nullptr ? second->GetID() : 0) << 32;

    // This must come before the search, or a hit could return a declaration made by an earlier
    // device.
    if (m_DeclarationsDevice != GetGfxDeviceSerial())
    {
        m_Declarations.clear();
        m_DeclarationsDevice = GetGfxDeviceSerial();
    }
    // The search ends at the first key not below the wanted one, which is either the hit or the
    // place to insert.
    size_t low = 0;
    size_t high = m_Declarations.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_Declarations[middle].key < key)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_Declarations.size() && m_Declarations[low].key == key)
        return m_Declarations[low].declaration;

    VertexDeclaration* declaration = CreateVertexDeclaration(requested, second, floatDefaults);
    // The position is still valid because CreateVertexDeclaration is const and leaves the cache
    // alone; inserting there keeps the keys sorted for the next search.
    m_Declarations.insert(m_Declarations.begin() + low, CachedDeclaration{key, declaration});
    return declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(uint32_t requested, const MeshVertexFormat* second, int floatDefaults) const
{
    // Streams are numbered own first, then the second format's, then defaults. With two own
    // streams and one in the second format, that one becomes stream 2 and the first default stream
    // is 3.
    int nextStream = GetStreamCount();
    VertexChannelsInfo secondChannels = {};
    if (second != nullptr)
    {
        secondChannels = second->GetChannels();
        for (ChannelInfo& info : secondChannels.channels)
        {
            if (info.dimension != 0)
                info.stream = static_cast<uint8_t>(info.stream + nextStream);
        }
        nextStream += second->GetStreamCount();
    }

    const uint32_t defaultable = GetGraphicsCaps().defaultStreamChannels;
    VertexChannelsInfo layout = {};
    int defaultStreams[kDefaultStreamKindCount] = {-1, -1, -1};
    const ChannelInfo* substitute = nullptr;
    ChannelInfo candidates[kShaderChannelCount];
    // Channels below the highest requested one are visited even if not requested, because an
    // unrequested texture coordinate can still stand in for a later one.
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= requested; ++channel)
    {
        const uint32_t bit = 1u << channel;
        // Where both formats have the channel, the second format's wins. The candidates live in an
        // array outside the loop body because substitute points into it across iterations.
        candidates[channel] = secondChannels[channel].dimension != 0 ? secondChannels[channel] : m_Channels[channel];
        const ChannelInfo& candidate = candidates[channel];
        if ((requested & bit) != 0)
        {
            if (candidate.dimension != 0)
                layout[channel] = candidate;
            else if (IsTexCoord(channel) && substitute != nullptr)
                layout[channel] = *substitute;
            else if ((defaultable & bit) != 0)
            {
                const DefaultStreamKind kind = channel == kShaderChannelNormal || channel == kShaderChannelTangent
                                                   ? (floatDefaults != 0 ? kDefaultStreamFloats : kDefaultStreamPacked)
                                                   : kDefaultStreamColor;
                // The draw has room for kMaxVertexStreams streams; a default
                // stream past them cannot be bound and the channel stays absent.
                if (defaultStreams[kind] < 0 && nextStream < kMaxVertexStreams)
                    defaultStreams[kind] = nextStream++;
                // Channels of one kind share the stream: a missing normal opens it and a missing
                // tangent then reuses it at another offset.
                if (defaultStreams[kind] >= 0)
                    layout[channel] = DefaultStreamChannel(kind, channel, static_cast<uint8_t>(defaultStreams[kind]));
            }
        }
        // Updated after the channel itself is resolved, so a substitute comes from a lower
        // coordinate. If coordinate 0 exists and 1 does not, 1 reads the data of 0.
        if (IsTexCoord(channel) && candidate.dimension != 0)
            substitute = &candidates[channel];
    }

    GfxDevice* device = m_RealDevice ? GetRealGfxDevicePtr() : GetGfxDevicePtr();
    return device != nullptr ? device->GetVertexDeclaration(layout) : nullptr;
}

// ---- the manager -------------------------------------------------------------------------

bool ChannelLayoutKey::operator<(const ChannelLayoutKey& other) const { return CompareChannelLayouts(layout, other.layout); }

MeshVertexFormatManager::MeshVertexFormatManager() : m_Formats(kMemGeometry), m_Count(0), m_InUse(0) {}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        KESTU_DELETE(entry.second, kMemGeometry);
}

MeshVertexFormat* MeshVertexFormatManager::GetFormat(const VertexChannelsInfo& layout)
{
    ExclusiveUse use(m_InUse);
    const ChannelLayoutKey key{layout};
    auto found = m_Formats.lower_bound(key);
    // lower_bound gives the first key not less than the wanted one; if the wanted key is not less
    // either, the two are equal.
    if (found != m_Formats.end() && !(key < found->first))
        return found->second;
    ++m_Count;
    MeshVertexFormat* format = KESTU_NEW(MeshVertexFormat, kMemGeometry)(m_Count, layout, false);
    m_Formats.insert(std::make_pair(key, format));
    return format;
}

MeshVertexFormatManager* GetMeshVertexFormatManagerPtr() { return s_MeshVertexFormatManager.Get(); }
MeshVertexFormatManager& GetMeshVertexFormatManager() { return *s_MeshVertexFormatManager; }

// ---- static formats ------------------------------------------------------------------------

StaticMeshVertexFormat::StaticMeshVertexFormat(uint32_t channelMask) : m_ChannelMask(channelMask), m_Format(nullptr), m_Registered(false)
{
    if (s_StaticFormatCount >= kMaxStaticMeshVertexFormats)
    {
        ErrorString("Too many static vertex formats: the static vertex format is not registered");
        return;
    }
    s_StaticFormats[s_StaticFormatCount++] = this;
    m_Registered = true;
}

StaticMeshVertexFormat::~StaticMeshVertexFormat()
{
    if (!m_Registered)
        return;
    for (int i = 0; i < s_StaticFormatCount; ++i)
    {
        if (s_StaticFormats[i] != this)
            continue;
        // Moving the later entries down one place keeps registration order: removing entry 1 of 4
        // moves 2 to 1 and 3 to 2.
        for (int j = i + 1; j < s_StaticFormatCount; ++j)
            s_StaticFormats[j - 1] = s_StaticFormats[j];
        --s_StaticFormatCount;
        break;
    }
}

int StaticMeshVertexFormat::GetRegisteredCount() { return s_StaticFormatCount; }

void StaticMeshVertexFormat::InitializeAll()
{
    MeshVertexFormatManager* manager = GetMeshVertexFormatManagerPtr();
    if (manager == nullptr)
        return;
    for (int i = 0; i < s_StaticFormatCount; ++i)
    {
        // GetFormat compares whole layouts, so a byte left unset here could split equal layouts
        // into two formats. Equal masks end up sharing one format.
        VertexChannelsInfo layout = {};
        MakeChannelLayoutFromMask(s_StaticFormats[i]->m_ChannelMask, kDefaultChannelFormats, layout);
        s_StaticFormats[i]->m_Format = manager->GetFormat(layout);
    }
}
