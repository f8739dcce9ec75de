#pragma once
// Internal to the capability set-up.
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

// The set-up's inputs: the layer, the record and the level L after the
// version check. A probe is an extension asked only while probing is
// allowed (no "-force-clamped").
struct GlesCapsContext
{
    GlesLayer& layer;
    GraphicsCaps& caps;
    GraphicsCapsGLES& gles;
    int32_t level;
    bool probing;

    bool Ext(const char* name) const { return layer.QueryExtension(name); }
    bool Probe(const char* name) const { return probing && Ext(name); }
    bool ES() const { return IsGfxLevelES(level); }
    bool ES3() const { return IsGfxLevelES3(level); }
    bool ES2() const { return level == kGfxLevelES2; }
    bool Desktop() const { return IsGfxLevelCore(level); }
    bool Between(int32_t first, int32_t last) const { return IsGfxLevelBetween(level, first, last); }
    bool RendererHas(const char* text) const { return std::strstr(caps.rendererString.c_str(), text) != nullptr; }
    bool HasCompute() const { return (caps.shaderCaps & 0x4000) != 0; }
};

// The per-graphics-format usage words.
void FillFormatUsageGLES(const GlesCapsContext& context);
