#pragma once
// Skin matrices of a skinned mesh whose bones exist only as nodes of the
// animator's skeleton: one matrix per bone from the animator's pose, copied
// as it is or expressed relative to a root node, optionally times the mesh's
// bind poses. Runs on whatever thread calls it and only reads the pose.
#include <cstdint>

class Matrix4x4f;
struct AnimatorSkinningPose;
struct AnimatorSkinningRequest;

// Output i from the pose matrix of node boneIndices[i]; a node outside the
// pose gives the identity. Bind poses apply to the first bindPoseCount
// outputs (null for none). Every output ends in (0, 0, 0, 1) as row 3.
void WriteAnimatorSkinMatrices(const AnimatorSkinningPose& pose, int32_t rootIndex, const uint16_t* boneIndices, int32_t count,
                               const Matrix4x4f* bindPoses, int32_t bindPoseCount, bool copyOnly, Matrix4x4f* out);

// Fills the request's matrices (identities, after an error, without a pose),
// releases the pose and the mesh data reference and frees the request.
void AnimatorSkinMatricesJob(AnimatorSkinningRequest* request);
