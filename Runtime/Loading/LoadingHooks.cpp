/*
 * Holds three pointers to hook tables, each aimed at an empty table until another is set, so the
 * getters can return a reference without a null test. Entries inside a table may still be null,
 * which is why ProceduralTexturesAreProcessing tests its entry before the call.
 */
#include "Runtime/Loading/LoadingHooks.h"

namespace
{
constexpr TextureUploadHooks kNoUploads{};
constexpr LoadingThreadHooks kNativeThread{};
const TextureUploadHooks* s_Uploads = &kNoUploads;
constexpr ProceduralTextureHooks kNoProceduralTextures{};
const ProceduralTextureHooks* s_ProceduralTextures = &kNoProceduralTextures;
const LoadingThreadHooks* s_Thread = &kNativeThread;
}

// Only the pointer is kept, so the table must stay alive while it is installed.
void SetTextureUploadHooks(const TextureUploadHooks* hooks) { s_Uploads = hooks != nullptr ? hooks : &kNoUploads; }
void SetLoadingThreadHooks(const LoadingThreadHooks* hooks) { s_Thread = hooks != nullptr ? hooks : &kNativeThread; }
const TextureUploadHooks& GetTextureUploadHooks() { return *s_Uploads; }
const LoadingThreadHooks& GetLoadingThreadHooks() { return *s_Thread; }
void SetProceduralTextureHooks(const ProceduralTextureHooks* hooks) { s_ProceduralTextures = hooks != nullptr ? hooks : &kNoProceduralTextures; }
const ProceduralTextureHooks& GetProceduralTextureHooks() { return *s_ProceduralTextures; }

bool ProceduralTexturesAreProcessing()
{
    const ProceduralTextureHooks& hooks = GetProceduralTextureHooks();
    return hooks.isProcessing != nullptr && hooks.isProcessing();
}
