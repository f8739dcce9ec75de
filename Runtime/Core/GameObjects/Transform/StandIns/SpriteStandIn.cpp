/*
 * Defines the destructors of the sprite and its renderer and registers both classes.
 */
#include "Runtime/Core/GameObjects/Transform/StandIns/SpriteStandIn.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"

Sprite::~Sprite() = default;
SpriteRenderer::~SpriteRenderer() = default;

KESTU_REGISTER_NATIVE_CLASS(Sprite);
KESTU_REGISTER_NATIVE_CLASS(SpriteRenderer);
