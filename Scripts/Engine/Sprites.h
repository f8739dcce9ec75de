#pragma once
#include "Scripts/Engine/RenderingObjects.h"

// Sprites as scripts read them: the rectangle, borders and texture of a
// sprite, and the data utility's texture coordinates, padding and minimum
// size the UI lays sprites out with. Rectangles, borders and padding are in
// sprite pixels; a null sprite raises System.NullReferenceException.
namespace KestuEngine
{
struct Sprite_t : Object_t
{
};

Rect_t Sprite_get_rect(Sprite_t* self);
// Where the sprite lies in the texture it is drawn from (the atlas page when
// packed); a tightly packed sprite raises KestuEngine.KestuException.
Rect_t Sprite_get_textureRect(Sprite_t* self);
// Left, bottom, right, top.
Vector4_t Sprite_get_border(Sprite_t* self);
float Sprite_get_pixelsPerUnit(Sprite_t* self);
Texture2D_t* Sprite_get_texture(Sprite_t* self);
Texture2D_t* Sprite_get_associatedAlphaSplitTexture(Sprite_t* self);
bool Sprite_get_packed(Sprite_t* self);

// uMin, vMin, uMax, vMax of the whole sprite and of its part inside the border.
Vector4_t DataUtility_GetOuterUV(Sprite_t* sprite);
Vector4_t DataUtility_GetInnerUV(Sprite_t* sprite);
// The transparent margins trimmed off: left, bottom, right, top.
Vector4_t DataUtility_GetPadding(Sprite_t* sprite);
// The borders' sums: the smallest size drawn without overlapping borders.
Vector2_t DataUtility_GetMinSize(Sprite_t* sprite);
}
