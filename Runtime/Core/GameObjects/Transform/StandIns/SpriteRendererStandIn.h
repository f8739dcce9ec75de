#pragma once
// Stand-in: the sprite renderer a rect transform reads when it is added to a
// sprite's game object, until the sprite renderer lands. The sprite itself
// lives in the sprites library; the rect transform reads it through the
// function that library installs (SetSpriteRectFunction).
#include "Runtime/Core/GameObjects/Component.h"

class SpriteRenderer : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(SpriteRenderer, Kestu::Component)

public:
    explicit SpriteRenderer(MemoryLabel label) : Kestu::Component(label) {}
    ~SpriteRenderer() override;

    Object* m_Sprite = nullptr;
};
