#pragma once
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

// The global texture properties a camera's depth and depth-normals textures
// are set on, this frame's and the last one's; named on first use.
struct CameraDepthTextureNames
{
    FastPropertyName depth;             // "_CameraDepthTexture"
    FastPropertyName lastDepth;         // "_LastCameraDepthTexture"
    FastPropertyName depthNormals;      // "_CameraDepthNormalsTexture"
    FastPropertyName lastDepthNormals;  // "_LastCameraDepthNormalsTexture"
};
const CameraDepthTextureNames& GetCameraDepthTextureNames();
