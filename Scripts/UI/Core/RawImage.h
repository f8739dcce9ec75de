#pragma once
#include "Scripts/UI/Core/MaskAwareGraphic.h"

// KestuEngine.UI.RawImage: the graphic that shows a texture, or a rectangle
// of its texture coordinates, stretched over its rect. Main thread.
namespace KestuEngine::UI
{
struct RawImage_t : MaskAwareGraphic_t
{
    vurdel::Ref<Texture_t> m_Texture;
    Rect_t m_TexCoordRect;  // in texture coordinates
};

// A different texture marks geometry and material dirty.
void RawImage_set_texture(RawImage_t* self, Texture_t* value);
// A different rectangle marks geometry dirty.
void RawImage_set_texCoordRect(RawImage_t* self, Rect_t value);
}
