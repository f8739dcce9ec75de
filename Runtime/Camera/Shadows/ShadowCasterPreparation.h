#pragma once
// Renderer types that must ready their nodes for a light's shadow pass
// (geometry that faces the light, say) register here; the shadow-map set-up
// calls them with the light's visible casters of that type. Main thread.
#include <cstdint>

class BaseRenderer;
class Matrix4x4f;
struct CameraShadowCullInfo;

// Types 0 to 10 (the low six bits of a renderer's type word).
constexpr int32_t kShadowCasterPrepareTypeCount = 11;
using ShadowCasterPrepareFunction = void (*)(BaseRenderer* const* casters, int32_t count, const CameraShadowCullInfo& camera, const Matrix4x4f& worldToLight);

// At start-up; a type outside 0..10 is ignored.
void RegisterShadowCasterPrepareFunction(int32_t rendererType, ShadowCasterPrepareFunction function);
ShadowCasterPrepareFunction GetShadowCasterPrepareFunction(int32_t rendererType);
