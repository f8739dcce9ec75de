#pragma once
#include "Scripts/UI/Core/Image.h"

// What the image's mesh builders share (ImageMeshes.cpp, ImageTiles.cpp,
// ImageFill.cpp). Positions are in the rect transform's local space.
namespace KestuEngine::UI
{
// Left, bottom, right, top borders in units, shrunk to the snapped rect's
// size and then so that each axis's pair fits in it.
Vector4_t Image_FitBorders(Image_t* self, Vector4_t border, Rect_t snapped);
void Image_BuildPlainMesh(Image_t* self, VertexHelper_t* helper, bool keepAspect);
void Image_BuildNineSliceMesh(Image_t* self, VertexHelper_t* helper);
void Image_BuildTileMesh(Image_t* self, VertexHelper_t* helper);
void Image_BuildFillMesh(Image_t* self, VertexHelper_t* helper, bool keepAspect);

// x0, y0, x1, y1 of the sprite's stored pixels inside the snapped rect,
// shrunk to the sprite's aspect when asked.
Vector4_t Image_ComputeDrawRect(Image_t* self, bool keepAspect);

// Two triangles over four vertices: (min.x, min.y), (min.x, max.y),
// (max.x, max.y), (max.x, min.y), each with the matching UV corner.
void Image_EmitQuad(VertexHelper_t* helper, Vector2_t positionMin, Vector2_t positionMax, Color32_t color, Vector2_t uvMin, Vector2_t uvMax);
}
