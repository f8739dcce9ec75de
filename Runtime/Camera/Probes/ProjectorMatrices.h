#pragma once
#include "Runtime/Core/Math/Matrix4x4.h"

// What a projector's matrices are made of: its clip planes, perspective
// field of view in degrees or orthographic half height, and aspect.
struct ProjectorProjection
{
    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 2.0f;
};

// The four matrices of a projector (column-major, applied right to left):
// texture coordinates of the projection, distance from the projector over
// far, the 0..1 position between the clip planes (both in their first row),
// and the matrix whose planes bound the affected renderers.
struct ProjectorMatrices
{
    Matrix4x4f projector;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f culling;
};

// Perspective (field of view, aspect) or orthographic with left -size x
// aspect, right size x aspect, bottom -size, top size.
Matrix4x4f ComputeProjectorProjection(const ProjectorProjection& projection);
// From the projection and the transform's world-to-local matrix without
// scale; the projector looks along its local +z.
void ComputeProjectorMatrices(const ProjectorProjection& projection, const Matrix4x4f& worldToLocalNoScale, ProjectorMatrices& out);
