/*
 * Defines the sprite renderer's destructor and registers its class with the object system.
 */
#include "Runtime/Core/GameObjects/Transform/StandIns/SpriteRendererStandIn.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"

SpriteRenderer::~SpriteRenderer() = default;

KESTU_REGISTER_NATIVE_CLASS(SpriteRenderer);
