/*
 * Holds what textures have in common: the device texture ID, sampler settings, streamed uploads
 * and process-wide quality limits. A texture takes its ID when constructed and returns it in
 * MainThreadCleanup; setters store a value and push it to the device through ApplySettings.
 * Streamed pixels go in two steps: BeginStreamedUpload queues a command, and UploadStreamedData
 * later waits for it. InitializeClass creates the ID map and installs the hooks through which the
 * device and quality settings reach textures, and CleanupClass takes them away again.
 */
#include "Runtime/Graphics/Textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Files/DataFolderPaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Runtime/Graphics/Textures/SpriteRenderFunctions.h"
#include "Runtime/Graphics/Textures/TextureData.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
using TextureIDMap = std::map<TextureID, Texture*, std::less<TextureID>, LabelledAllocator<std::pair<const TextureID, Texture*>>>;

int32_t s_UserMinAniso = kDefaultUserMinAniso;
int32_t s_UserMaxAniso = kDefaultUserMaxAniso;
int32_t s_AnisoMode = kAnisoPerTexture;
int32_t s_MasterTextureLimit = 0;
// Exists only between InitializeClass and CleanupClass. Outside that time inserting and removing
// do nothing, and a lookup finds null.
TextureIDMap* s_TextureIDMap = nullptr;

// The device drops its references to upload images through this. Any thread.
void ReleaseSharedTextureData(SharedArrayData* data) { static_cast<TextureData*>(data)->Release(); }

void ReloadAllTextures() { Texture::ReloadAll(true, true, false); }

// Live textures by instance ID: the list is taken first, because a reload
// may create or destroy objects.
ProceduralTextureReload s_ProceduralReload = nullptr;

void ReloadProceduralTextures(bool unload, bool load)
{
    if (s_ProceduralReload != nullptr)
        s_ProceduralReload(unload, load);
}

// A texture destroyed since the list was taken comes back null and is skipped. Procedural textures
// are left out here; the reload functions reach them through the installed callback instead.
template <class Function>
void ForEachLiveTexture(Function function)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::Texture, ids);
    for (InstanceID id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && !object->IsDerivedFrom(&NativeType::ProceduralTexture))
            function(*static_cast<Texture*>(object));
    }
}
} // namespace

Texture::Texture(MemoryLabel label) : NamedObject(label), m_TexID(TakeTextureID()) {}

Texture::~Texture() = default;

// Without a real device the ID comes from the global generator, so textures can be created with no
// device present.
TextureID Texture::TakeTextureID()
{
    GfxDevice* device = GetRealGfxDevicePtr();
    return device != nullptr ? device->CreateTextureID() : ::CreateTextureID();
}

void Texture::ReturnTextureID(TextureID id)
{
    if (GfxDevice* device = GetRealGfxDevicePtr())
        device->FreeTextureID(id);
}

void Texture::MainThreadCleanup()
{
    // The map entry goes before the ID is handed back. The device may give the ID out again, and
    // since inserting keeps an existing entry, a stale one would lead the new owner's ID to this
    // dead texture. The zeroed ID then keeps later renames away from the device.
    RemoveFromTextureIDMap(m_TexID);
    ReturnTextureID(m_TexID);
    m_TexID = 0;
    Super::MainThreadCleanup();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    // Compared before the base class stores the new name, because GetName would return it
    // afterwards. The device hears only of real changes.
    if (m_TexID != 0 && std::strcmp(name, GetName()) != 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->SetTextureName(m_TexID, name);
    }
    Super::SetName(name);
}

// The stored colour space counts only in linear projects; in others every texture is treated as 0.
int32_t Texture::GetActiveTextureColorSpace() const { return ::GetActiveColorSpace() == 1 ? m_ColorSpace : 0; }

// Without a device nothing is sent, but the values stay in m_TextureSettings for a later call. One
// side that is not a power of two is enough: 256x200 counts as such a texture.
void Texture::ApplySettings()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const bool nonPowerOfTwo = !IsPowerOfTwo(GetGPUWidth()) || !IsPowerOfTwo(GetGPUHeight());
    m_TextureSettings.Apply(*device, GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode(),
                            nonPowerOfTwo);
}

// The base class adds nothing to the command; derived textures describe their pixels here.
void Texture::FillUploadDescription(AsyncUploadCommand&, int32_t) {}

// False means only that the texture has no streamed data. True means it is a streamed one, even if
// nothing could be uploaded, so it does not report success.
bool Texture::UploadStreamedData()
{
    if (m_StreamData.path.empty())
        return false;
    InsertIntoTextureIDMap(GetTextureID(), this);
    // Without a device (batch mode) nothing was queued and nothing uploads.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return true;
    // No command was ever queued, so there are no pixels to wait for.
    if (m_UploadCommand == nullptr)
    {
        ErrorStringObject("No texture data available. Please mark the texture readable or don't instantiate it.", GetInstanceID());
        return true;
    }
    AsyncUploadManager* manager = GetAsyncUploadManagerPtr();
    if (manager == nullptr || manager->IsDone(m_UploadCommand, m_UploadFence))
        return true;
    // The upload is still under way: the device is asked to synchronise with its fence, so that
    // the texture's contents are there when it is used.
    device->SyncAsyncUpload(GetTextureID(), m_UploadCommand, m_UploadFence, GetCurrentAsyncUploadBufferSize());
    return true;
}

void Texture::SetUVVerticalFlip(bool flip)
{
    if (GetGraphicsCaps().usesTopUVOrigin)
        return;
    // The sign of the texel height carries the flip. Taking the magnitude first makes repeated
    // calls harmless: -0.01 flipped again stays -0.01, and unflipped becomes 0.01. Devices with
    // the UV origin at the top keep their value.
    const float magnitude = m_TexelSizeY < 0.0f ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = flip ? -magnitude : magnitude;
}

void Texture::SetFilterMode(int32_t mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    GLTextureSettings& s = m_TextureSettings;
    // All three axes are compared, so a texture with mixed wrap modes is still brought to the
    // single mode.
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(int32_t format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int32_t colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::BeginStreamedUpload(int32_t depth, int32_t extra)
{
    // Without a device nothing would ever run the upload, and loading would
    // wait for it forever.
    AsyncUploadManager* manager = GetAsyncUploadManagerPtr();
    if (m_StreamData.path.empty() || manager == nullptr || GetGfxDevicePtr() == nullptr)
        return;
    AsyncUploadCommand* command = manager->GetCommand();
    command->textureID = m_TexID;
    command->name.assign(GetName());
    command->width = GetDataWidth();
    command->height = GetDataHeight();
    command->depth = depth;
    command->extra = extra;
    command->mipBias = m_TextureSettings.m_MipBias;
    const GLTextureSettings& s = m_TextureSettings;
    // From bit 0 up: mip count (8 bits), aniso (6), dimension (4), lightmap format (4), filter
    // (3), then wrap U, V and W (2 each). The masks stop an oversized value spilling into its
    // neighbour. Ten mips with aniso 4 and zeros elsewhere give 10 + 4 * 256 = 1034. Whatever
    // unpacks this must use the same layout.
    command->packedSettings = (static_cast<uint32_t>(m_MipCount) & 0xFFu) | ((static_cast<uint32_t>(s.m_Aniso) & 0x3Fu) << 8) |
                              ((static_cast<uint32_t>(GetDimension()) & 0xFu) << 14) |
                              ((static_cast<uint32_t>(m_LightmapFormat) & 0xFu) << 18) |
                              ((static_cast<uint32_t>(s.m_FilterMode) & 0x7u) << 22) | ((static_cast<uint32_t>(s.m_WrapU) & 0x3u) << 25) |
                              ((static_cast<uint32_t>(s.m_WrapV) & 0x3u) << 27) | ((static_cast<uint32_t>(s.m_WrapW) & 0x3u) << 29);
    command->flags = static_cast<uint8_t>(GetActiveTextureColorSpace() & 0x3);
    command->texture = this;
    // Called after the common fields are set, so a derived class can replace them, and before
    // queueing, so the manager receives a complete command.
    FillUploadDescription(*command, extra);
    // The command and its fence are kept because UploadStreamedData needs both to find out whether
    // the upload has finished.
    m_UploadCommand = command;
    m_UploadFence = manager->QueueUpload(command);
}

void Texture::FillStreamedReadRange(AsyncUploadCommand& command, uint64_t offset, uint64_t readSize) const
{
    const core::string& stored = m_StreamData.path;
    const auto endsWith = [&stored](const char* suffix) {
        const size_t length = std::strlen(suffix);
        // The length check comes first; without it a path shorter than the suffix would be
        // compared from before its beginning.
        return stored.size() >= length && std::memcmp(stored.c_str() + stored.size() - length, suffix, length) == 0;
    };
    // Only a path inside the data folder with one of the two resource endings is resolved.
    // Anything else leaves the command with an empty path.
    if (IsPathInsideDataFolder(stored.c_str()) && (endsWith(".resS") || endsWith(".resource")) && FileSystemExists())
        command.path = GetFileSystem().ResolvePath(stored.c_str());
    else
        command.path.clear();
    command.fileOffset = offset;
    // The offset counts from the start of the file, and the read is cut at the slice's end. A
    // slice at 1000 of size 500 ends at 1500: reading 200 bytes from 1400 gives 100, and from 1600
    // gives 0. The comparison before the subtraction keeps the unsigned difference from wrapping.
    const uint64_t sliceEnd = static_cast<uint64_t>(m_StreamData.offset) + m_StreamData.size;
    command.readSize = offset <= sliceEnd ? std::min(readSize, sliceEnd - offset) : 0;
}

bool Texture::HasDiskData() const
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    return IsPersistent() && manager != nullptr && manager->IsObjectAvailableOnDisk(GetInstanceID());
}

// Returns false, changing nothing, when the pixels are still in memory or the texture is readable.
// Otherwise it returns true, even for a texture that is not persistent and so has nothing to
// reload.
bool Texture::ReloadFromDiskKeepingSettings(const TextureData* data, bool readable)
{
    if ((data != nullptr && data->GetData() != nullptr) || readable)
        return false;
    // Loading from disk brings back the stored sampler settings, so those changed at run time are
    // saved here, then restored and sent to the device again.
    const GLTextureSettings saved = m_TextureSettings;
    if (IsPersistent())
    {
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->ReloadFromDisk(*this);
    }
    m_TextureSettings = saved;
    ApplySettings();
    return true;
}

// ---- process-wide state

void Texture::SetAnisotropicFilteringForced(int32_t mode, bool force)
{
    // Force applies a mode that is already current, which matters when the limits were changed
    // separately through SetGlobalAnisoLimits.
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    if (mode == kAnisoDisabled)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == kAnisoForced)
        SetGlobalAnisoLimits(kForcedMinAniso, kForcedMaxAniso);
    else
        SetGlobalAnisoLimits(1, kForcedMaxAniso);
    // Runs after the limits have changed, so the textures' settings are applied again under the
    // new ones.
    ForEachLiveTexture([](Texture& texture) { texture.ApplySettings(); });
}

int32_t Texture::GetAnisotropicFilteringMode() { return s_AnisoMode; }

void Texture::SetGlobalAnisoLimits(int32_t minimum, int32_t maximum)
{
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
    // A limit out of range is logged and replaced by the nearest allowed value, so a minimum of 0
    // is kept as 1.
    if (minimum < 1)
    {
        ErrorString("gUserMinAniso < 1");
        s_UserMinAniso = 1;
    }
    if (maximum > kMaxAnisoLevel)
    {
        ErrorString("gUserMaxAniso > 16");
        s_UserMaxAniso = kMaxAnisoLevel;
    }
}

int32_t Texture::GetUserMinAniso() { return s_UserMinAniso; }
int32_t Texture::GetUserMaxAniso() { return s_UserMaxAniso; }

void Texture::SetMasterTextureLimit(int32_t limit, bool reload)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before anything reloads, so that uploads asking for the limit get the new one.
    // Without reload, textures already on the device stay as they are.
    s_MasterTextureLimit = limit;
    if (!reload)
        return;
    ForEachLiveTexture([](Texture& texture) {
        // A texture that cannot be reloaded is left on the device; unloading it would lose pixels
        // that nothing could bring back.
        if (!texture.IsReloadable())
            return;
        texture.UnloadFromGfxDevice(false);
        texture.UploadToGfxDevice();
    });
    ReloadProceduralTextures(true, true);
    // Sprites rebuild what they derived from the textures that changed.
    MarkAllSpritesRenderDataDirty();
}

int32_t Texture::GetMasterTextureLimit() { return s_MasterTextureLimit; }

void Texture::ReloadAll(bool unload, bool load, bool force)
{
    // Each texture is unloaded and loaded again before the next is touched, so they are not all
    // missing at once. Procedural textures follow after the others.
    ForEachLiveTexture([=](Texture& texture) {
        if (unload)
            texture.UnloadFromGfxDevice(force);
        if (load)
            texture.UploadToGfxDevice();
    });
    ReloadProceduralTextures(unload, load);
}

void SetProceduralTextureReload(ProceduralTextureReload reload) { s_ProceduralReload = reload; }

Texture* Texture::FindTextureByID(TextureID id)
{
    if (s_TextureIDMap == nullptr)
        return nullptr;
    const auto found = s_TextureIDMap->find(id);
    return found != s_TextureIDMap->end() ? found->second : nullptr;
}

void Texture::InsertIntoTextureIDMap(TextureID id, Texture* texture)
{
    // An ID already present keeps its entry, so uploading the same texture repeatedly is harmless.
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->emplace(id, texture);
}

void Texture::RemoveFromTextureIDMap(TextureID id)
{
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->erase(id);
}

void Texture::InitializeClass()
{
    // The map is built only if there is none, while the limits and modes below go back to their
    // defaults on each call.
    if (s_TextureIDMap == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(TextureIDMap), alignof(TextureIDMap), kMemTexture, kAllocateOptionNone, __FILE__, __LINE__);
        s_TextureIDMap = new (memory) TextureIDMap(std::less<TextureID>(), LabelledAllocator<std::pair<const TextureID, Texture*>>(kMemTexture));
    }
    s_UserMinAniso = kDefaultUserMinAniso;
    s_UserMaxAniso = kDefaultUserMaxAniso;
    s_AnisoMode = kAnisoPerTexture;
    s_MasterTextureLimit = 0;
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.releaseSharedArrayData = &ReleaseSharedTextureData;
    services.reloadTextures = &ReloadAllTextures;
    SetHighQualityBlitFunction(&HighQualityBlit);
    QualitySettingsApplyHooks& quality = GetQualitySettingsApplyHooks();
    // Quality settings and the device call textures through these function pointers; CleanupClass
    // sets them to null again, so they cannot reach textures after shutdown.
    quality.setAnisotropicFiltering = [](int32_t mode) { SetAnisotropicFiltering(mode); };
    quality.setTextureMipLimit = [](int32_t limit) { SetMasterTextureLimit(limit, true); };
}

void Texture::CleanupClass()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.releaseSharedArrayData = nullptr;
    services.reloadTextures = nullptr;
    SetHighQualityBlitFunction(nullptr);
    GetQualitySettingsApplyHooks().setAnisotropicFiltering = nullptr;
    GetQualitySettingsApplyHooks().setTextureMipLimit = nullptr;
    if (s_TextureIDMap == nullptr)
        return;
    // The map was constructed in labelled memory with placement new, so its destructor is called
    // by hand and the memory freed under the same label.
    s_TextureIDMap->~TextureIDMap();
    FreeWithLabel(s_TextureIDMap, kMemTexture);
    s_TextureIDMap = nullptr;
}

Texture* CreateTextureObjectFromCode(const TypeRecord* type, MemoryLabel label, int awakeMode)
{
    AssertMsg(CurrentThreadIsMainThread(), "Textures are created on the main thread");
    Texture* texture = static_cast<Texture*>(Object::CreateFromType(type, kInstanceIDNone, label));
    if (texture == nullptr)
        return nullptr;
    // Reset gives a texture made in code its default values, which one loaded from a file would
    // read from its data; waking comes after, so it sees a fully set object.
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

KESTU_IMPLEMENT_TRANSFER(Texture)
KESTU_REGISTER_NATIVE_CLASS(Texture, {.initCallback = &Texture::InitializeClass, .cleanupCallback = &Texture::CleanupClass});

// Returns false, after logging, only for a compressed format that the device cannot sample and no
// native decoder handles. The range check stands before the lookups that use the format, so an
// unknown number returns true without reaching them. A null name is logged as empty.
bool CheckDeviceTakesTextureFormat(const char* textureName, int32_t instanceID, uint32_t textureFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Every device samples RGBA32: without that flag the device filled none.
    if (!caps.supportsTextureFormat[kTexFormatRGBA32] || textureFormat >= kTextureFormatCount ||
        !IsCompressedFormatUnsupported(textureFormat, caps.supportsTextureFormat) || HasNativeTextureDecoder(textureFormat))
        return true;
    ErrorStringObject(FormatString("Texture '%s': the device cannot sample %s and it cannot be decoded; the texture is uploaded cleared",
                                   textureName != nullptr ? textureName : "", GetFormatName(GetGraphicsFormat(textureFormat, 0))),
                      instanceID);
    return false;
}
