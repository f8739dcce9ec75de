/*
 * Serializes a sprite renderer's settings through one template, so reading and writing pass the
 * fields in the same order. Run-time state such as m_CachedSprite, m_GeneratedRenderData and
 * m_LastDrawMode is left out.
 */
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/RendererTransfer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    // The two flags are single bytes; the Align after them brings the stream back to an aligned
    // position before m_DrawMode.
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
    transfer.Align();
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned", kMetaFlagHidden | kMetaFlagRecorded0x800000);
    transfer.Align();
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
}

KESTU_IMPLEMENT_TRANSFER(SpriteRenderer)
