#pragma once
// The stored form of a render-data key, for the sprite's and the atlas's transfers.
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"

template <class TransferFunction>
void SpriteRenderDataKey::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}
