/*
 * Makes the private copy of a lightmap snapshot that its owner can change while jobs go on reading
 * the shared block.
 */
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"

SharedLightmapSettingsData* SharedLightmapSettingsData::Clone() const
{
    SharedLightmapSettingsData* copy = KESTU_NEW(SharedLightmapSettingsData, GetMemoryLabel())(GetMemoryLabel());
    copy->m_LightmapsMode = m_LightmapsMode;
    copy->m_HasShadowMasks = m_HasShadowMasks;
    copy->m_Baked = m_Baked;
    copy->m_Realtime = m_Realtime;
    return copy;
}
