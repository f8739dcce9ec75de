#pragma once
#include <cstdint>

struct WorldTriangleCulling;

// A draw's culling in the form a CPU test of world-space triangles wants:
// the camera as a homogeneous point (a direction, w = 0, for a parallel
// projection) and which way of facing it drops.
struct BatchFaceCulling
{
    // x, y, z, w: every clip-space x, y and w of the draw's matrix vanish
    // there. A triangle a, b, c runs counter-clockwise on the screen when
    // dot(cross(b - a, c - a), eye.xyz - eye.w * a) is negative.
    float eye[4];
    // +1: triangles with that dot product above 0 are dropped (the draw
    // culls clockwise ones); -1: those below 0.
    float droppedSign;
};

// The camera point and sign of a draw's culling. Main thread, once per batch.
BatchFaceCulling MakeBatchFaceCulling(const WorldTriangleCulling& culling);

// Turns the triangles of a triangle list that the draw would cull into
// triangles of one repeated vertex, so that a software rasteriser shades
// none of the vertices only they use. positions points at the position
// (three floats, world space) of the vertex numbered baseVertex; the stride
// steps from one vertex to the next; the indices (in the numbering of the
// whole buffer) are rewritten in place. A triangle is dropped only when it
// faces the culled way clearly, so that the rasteriser's own test, on
// positions snapped to its grid, could not keep it: triangles nearly
// edge-on, or with an index outside the vertices given, are kept. Answers
// the triangles dropped. Any thread.
uint32_t DropCulledBatchTriangles(const BatchFaceCulling& culling, const uint8_t* positions, uint32_t stride, uint32_t baseVertex,
                                  uint32_t vertexCount, uint16_t* indices, uint32_t indexCount);
