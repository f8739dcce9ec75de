#include "Runtime/Camera/StandIns/ShadowCulling.h"

void SetupShadowCulling(Camera&, CullResults&, SceneCullingParameters&, int32_t shadowProjection, float shadowDistance, ShadowCullData& record)
{
    record.shadowProjection = shadowProjection;
    record.shadowDistance = shadowDistance;
}
