#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// The vertex of generated text and canvas geometry. The layout writes
// position, colour and uv0; whoever prepares an array fills the rest with
// the defaults below.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector2f uv2;
    Vector2f uv3;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 76, "scripts read UIVertex as 76 bytes");

// Normal (0, 0, -1), white, tangent (1, 0, 0, -1), everything else zero.
inline UIVertex DefaultUIVertex()
{
    UIVertex v;
    v.position = Vector3f(0, 0, 0);
    v.normal = Vector3f(0, 0, -1);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.uv0 = v.uv1 = v.uv2 = v.uv3 = Vector2f(0, 0);
    v.tangent = Vector4f(1, 0, 0, -1);
    return v;
}

// One character's cursor position and width.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};

// One line: its first character, height, top and leading.
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
};
