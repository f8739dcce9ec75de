#pragma once
#include <cstdint>

struct WorldTriangleCulling;

// Turns the triangles of a triangle list that the draw would cull into
// triangles of one repeated vertex, so that a software rasteriser shades
// none of the vertices only they use. positions points at the position
// (three floats, world space) of the vertex numbered baseVertex; the stride
// steps from one vertex to the next; the indices (in the numbering of the
// whole buffer) are rewritten in place. A triangle is dropped only when it
// faces the culled way clearly enough that the rasteriser cannot see it
// otherwise: triangles near the camera plane, edge-on or with an index
// outside the vertices given are kept. Answers the triangles dropped. Any
// thread.
uint32_t DropCulledBatchTriangles(const WorldTriangleCulling& culling, const uint8_t* positions, uint32_t stride, uint32_t baseVertex,
                                  uint32_t vertexCount, uint16_t* indices, uint32_t indexCount);
