/*
 * Holds a zero-initialised table of callbacks indexed by renderer type; registering again replaces
 * the entry, and looking up an empty slot or a type out of range gives nullptr.
 */
#include "Runtime/Camera/Shadows/ShadowCasterPreparation.h"

namespace
{
ShadowCasterPrepareFunction s_ShadowCasterPrepare[kShadowCasterPrepareTypeCount] = {};
}

void RegisterShadowCasterPrepareFunction(int32_t rendererType, ShadowCasterPrepareFunction function)
{
    if (rendererType >= 0 && rendererType < kShadowCasterPrepareTypeCount)
        s_ShadowCasterPrepare[rendererType] = function;
}

ShadowCasterPrepareFunction GetShadowCasterPrepareFunction(int32_t rendererType)
{
    return rendererType >= 0 && rendererType < kShadowCasterPrepareTypeCount ? s_ShadowCasterPrepare[rendererType] : nullptr;
}
