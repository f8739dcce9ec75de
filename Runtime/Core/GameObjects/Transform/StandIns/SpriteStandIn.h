#pragma once
// Stand-in: the sprite renderer and sprite fields a rect transform reads when
// it is added to a sprite's game object, until meshes and sprites land.
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/NamedObject.h"

class Sprite : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Sprite, NamedObject)

public:
    explicit Sprite(MemoryLabel label) : NamedObject(label) {}
    ~Sprite() override;

    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f}; // pixels
    float m_PixelsToUnits = 100.0f;
    AABB m_Bounds{Vector3f::zero, Vector3f::zero};
};

class SpriteRenderer : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(SpriteRenderer, Kestu::Component)

public:
    explicit SpriteRenderer(MemoryLabel label) : Kestu::Component(label) {}
    ~SpriteRenderer() override;

    Sprite* m_Sprite = nullptr;
};
