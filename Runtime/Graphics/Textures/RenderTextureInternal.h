#pragma once
// Shared by the render-texture sources only.
#include "Runtime/Core/Containers/IntrusiveList.h"

class RenderTexture;
struct RenderSurfaceBase;

// Every render texture that has awoken, the newest first.
List<RenderTexture>& GetRenderTextureList();

// The surface map; entries are ignored while the map does not exist.
void AddToSurfaceMap(RenderSurfaceBase* surface, RenderTexture* owner);
void RemoveFromSurfaceMap(RenderSurfaceBase* surface);
