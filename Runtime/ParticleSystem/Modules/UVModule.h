#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class Renderer;

// One frame of sprites mode as stored: a reference to a `Sprite`.
struct UVModuleSpriteEntry
{
    DECLARE_SERIALIZE(SpriteData)

public:
    PPtr<Object> sprite;
};

// Texture sheet animation: a grid of tiles or a list of sprites over lifetime.
class UVModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(UVModule)

public:
    static constexpr int32_t kModeGrid = 0;
    static constexpr int32_t kModeSprites = 1;
    static constexpr int32_t kAnimationWholeSheet = 0;
    static constexpr int32_t kAnimationSingleRow = 1;
    // The renderer packs each tile count in 12 bits.
    static constexpr int32_t kMaxTiles = 4095;
    // The largest frame value below 1: floor(value × frames) stays below the frame count.
    static constexpr float kLastFrameValue = 0.99999994f;

    UVModule() { Reset(); }
    // After every transfer: animation type 0 or 1, tiles 1 .. 4095, whole
    // cycles of at least 1, the row inside the sheet, the two curves' scalars
    // inside 0 .. 0.9999 (their cubic forms rebuilt), flips inside 0 .. 1.
    void CheckConsistency();
    // Writes every particle's frame value, in [0, 1), into
    // out[0 .. count rounded up to four). Runs in the renderer's geometry
    // job; reads only the settings and the store.
    void EvaluateFrames(const ParticleBuffer& buffer, float* out) const;
    // Whether the renderer asks for frame values: enabled, and more than one
    // tile or sprites mode.
    bool WantsFrameValues() const { return enabled && (tilesX > 1 || tilesY > 1 || mode == kModeSprites); }
    // The frame count of grid mode: tilesX × tilesY, each as the renderer packs it.
    int64_t GridFrameCount() const;
    // Before every draw, on the thread that prepares rendering: in sprites
    // mode rebuilds the frame table from the usable sprites (null entries,
    // other objects and sprites without a texture are skipped; sprites on
    // another texture than the first show the first) and puts the first
    // sprite's texture into the renderer's custom sheet as "_MainTex". Without
    // a usable sprite the table is one empty frame; leaving sprites mode, or
    // finding none, releases a sheet this module set.
    void PrepareSpriteFrames(Renderer& renderer);
    // Entries of the frame table: u min, v min, u max, v max, pivot offset x
    // and y, width and height relative to the first sprite's width.
    static constexpr size_t kSpriteFrameFloats = 8;
    size_t SpriteFrameCount() const { return spriteTable.size() / kSpriteFrameFloats; }
    void Reset()
    {
        enabled = false;
        mode = 0;
        frameOverTime.Reset(kMinMaxCurveCurve, 0.9999f);
        startFrame.Reset(kMinMaxCurveConstant, 0.0f);
        tilesX = 1;
        tilesY = 1;
        animationType = 0;
        rowIndex = 0;
        cycles = 1.0f;
        uvChannelMask = -1;
        flipU = 0.0f;
        flipV = 0.0f;
        randomRow = true;
        const InstanceID none = kInstanceIDNone;
        sprites.assign(&none, &none + 1);
    }

    int32_t mode = 0;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX = 0;
    int32_t tilesY = 0;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 0.0f;
    int32_t uvChannelMask = 0;
    float flipU = 0.0f;
    float flipV = 0.0f;
    bool randomRow = false;
    dynamic_array<InstanceID> sprites{kMemParticles};
    // The sprite frame table prepared for the renderer.
    dynamic_array<float> spriteTable{kMemParticles};
    // "_MainTex" of the renderer's custom sheet is this module's.
    bool customTextureSet = false;
};
