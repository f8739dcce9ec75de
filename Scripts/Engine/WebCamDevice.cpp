#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngine
{
namespace
{
// A camera device as scripts see it. No camera is ever listed on this
// platform, so nothing fills one; the audio module's table still names it.
struct WebCamDevice_t
{
    vurdel::Ref<VurdelString> m_Name;
    int32_t m_Flags;
};

VurdelString* WebCamDevice_get_name(WebCamDevice_t* self) { return self->m_Name; }
bool WebCamDevice_get_isFrontFacing(WebCamDevice_t* self) { return (self->m_Flags & 1) != 0; }
}

VURDEL_CLASS(WebCamDevice_t, "KestuEngine.dll", "public struct KestuEngine.WebCamDevice")
{
    VURDEL_FIELD("internal string m_Name", m_Name);
    VURDEL_FIELD("internal int m_Flags", m_Flags);
    VURDEL_METHOD("public string get_name()", WebCamDevice_get_name);
    VURDEL_METHOD("public bool get_isFrontFacing()", WebCamDevice_get_isFrontFacing);
}
}
