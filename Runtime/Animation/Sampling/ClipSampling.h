#pragma once
// Sampling a clip's curves at a time: the streamed curves through a cache
// that keeps the cubic in force for each curve (so playing forward reads
// each key frame once), the dense curves by linear interpolation between two
// baked frames, and the constant curves copied. One float per curve, in the
// order streamed, dense, constant.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

namespace gaitrix
{
struct Clip;
struct ClipMuscleConstant;

// The cubic a streamed curve follows from keyTime on:
// ((a x + b) x + c) x + d with x = t - keyTime.
struct StreamedCurveKey
{
    float keyTime;
    float a, b, c, d;
};
static_assert(sizeof(StreamedCurveKey) == 20, "a cache entry is five words");

struct StreamedClipCache
{
    StreamedCurveKey* keys; // one per streamed curve
    uint32_t keyCount;
    float time;             // of the last seek; minus infinity before the first
    uint32_t position;      // byte offset of the first frame not yet read
};

// Belongs to one player of one clip.
struct ClipSamplingState
{
    StreamedClipCache cache;
    uint32_t constantCurveCount;
};
static_assert(sizeof(ClipSamplingState) == 32, "the sampling state is 32 bytes");

struct ClipSampleBuffer
{
    float* values; // one per curve of the clip
    uint32_t valueCount;
};

// The constant curve count is the total minus the streamed and dense counts
// (0 when they exceed it).
ClipSamplingState* CreateClipSamplingState(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
// Same sizes, empty cache.
ClipSamplingState* CloneClipSamplingState(const ClipSamplingState& state, memory::Allocator& allocator);
// Null does nothing.
void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator);

ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, memory::Allocator& allocator);
void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, memory::Allocator& allocator);

// Writes every curve's value at `time` (seconds) into the buffer.
void EvaluateClip(const Clip& clip, float time, ClipSamplingState& state, ClipSampleBuffer& buffer);

// Reads the stream's frames up to `time` into the cache; sampling backward
// restarts from the first frame. Returns the number of frames read.
uint32_t SeekStreamedClip(const Clip& clip, float time, StreamedClipCache& cache);

// The phase at which a clip's humanoid pose is evaluated for a normalised
// time: looping clips wrap (cycle offsets added, negative times counted from
// the end), others clamp to 0..1; a negative speed plays the phase backward.
float ClipPosePhase(const ClipMuscleConstant& constant, float normalizedTime, float speed, float cycleOffset);
} // namespace gaitrix
