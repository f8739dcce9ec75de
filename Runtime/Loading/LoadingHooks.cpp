#include "Runtime/Loading/LoadingHooks.h"

namespace
{
constexpr TextureUploadHooks kNoUploads{};
constexpr LoadingThreadHooks kNativeThread{};
const TextureUploadHooks* s_Uploads = &kNoUploads;
const LoadingThreadHooks* s_Thread = &kNativeThread;
}

void SetTextureUploadHooks(const TextureUploadHooks* hooks) { s_Uploads = hooks != nullptr ? hooks : &kNoUploads; }
void SetLoadingThreadHooks(const LoadingThreadHooks* hooks) { s_Thread = hooks != nullptr ? hooks : &kNativeThread; }
const TextureUploadHooks& GetTextureUploadHooks() { return *s_Uploads; }
const LoadingThreadHooks& GetLoadingThreadHooks() { return *s_Thread; }
