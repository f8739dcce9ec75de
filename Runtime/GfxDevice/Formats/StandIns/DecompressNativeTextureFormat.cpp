/*
 * Returns false for every format and size without touching either buffer.
 */
#include "Runtime/GfxDevice/Formats/StandIns/DecompressNativeTextureFormat.h"

bool DecompressNativeTextureFormat(TextureFormat, TextureFormat, int, int, const void*, int, int, void*) { return false; }
