/*
 * Keeps a pointer to the installed table, not a copy, so that table must stay alive.
 */
#include "Runtime/GfxDevice/ShaderDataHooks.h"

namespace
{
constexpr ShaderDataHooks kNoShaderData{};
const ShaderDataHooks* s_Hooks = &kNoShaderData;
}

void SetShaderDataHooks(const ShaderDataHooks* hooks) { s_Hooks = hooks != nullptr ? hooks : &kNoShaderData; }
const ShaderDataHooks& GetShaderDataHooks() { return *s_Hooks; }
