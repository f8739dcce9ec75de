#pragma once
#include <cstdint>

#include "Runtime/Shaders/ShaderKeywordSet.h"

class ShaderPropertySheet;
struct BuiltinShaderParamValues;

// What a pass is applied with besides the material: the enabled keywords and
// the global shader properties. Main thread, except that render jobs read a
// copy.
struct ShaderPassContext
{
    ShaderPassContext();
    ~ShaderPassContext();
    ShaderPassContext(const ShaderPassContext&) = delete;
    ShaderPassContext& operator=(const ShaderPassContext&) = delete;

    // The word, the keywords, the sheet's properties and both flags.
    void CopyFrom(const ShaderPassContext& other);

    int32_t word = 0;
    ShaderKeywordSet keywords;
    // Owned reference (label Shader).
    ShaderPropertySheet* properties;
    // Passes set their stencil state; the render loops clear it while they
    // drive the stencil themselves.
    bool passesSetStencil = true;
    bool jobifiedRendering = false;
};

// The process's pass context, from the runtime's initialisation to its
// clean-up (the two calls are made then; a second create keeps the first).
// Main thread.
void CreateGlobalPassContext();
void DestroyGlobalPassContext();
ShaderPassContext& GetGlobalPassContext();
ShaderPassContext* GetGlobalPassContextPtr();

// The device's time built-ins from the time (below 0: the time manager's
// time since the level loaded) and the time manager's deltas, clamped to
// 0.005 .. 0.2: "_Time" (t/20, t, 2t, 3t), "_SinTime" and "_CosTime" of (t/8,
// t/4, t/2, t), "_PiTime" (t, 2t, 3t, 4t modulo pi), "kestu_DeltaTime" (dt,
// 1/dt, smooth dt, 1/smooth dt); then marks the built-ins changed. Without a
// time manager the deltas count as 0 (clamped); without a device nothing
// happens. Main thread.
void SetShaderTimeParameters(float time);
// The same into the values given, from the time and the two deltas.
void WriteShaderTimeParameters(BuiltinShaderParamValues& builtins, float time, float deltaTime, float smoothDeltaTime);
