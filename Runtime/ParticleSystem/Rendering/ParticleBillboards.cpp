/*
 * Turns particles into textured quads, four particles per step in SIMD lanes and four vertices per
 * particle. GenerateBillboardVertices picks one precompiled generator from the render mode, the
 * alignment, the 3D rotation flag and the pivots. That generator collects what the whole run
 * shares, then takes each group through gathering, the size clamp, corner offsets with normals,
 * UVs and one of three writers. The order matters: the clamp fills the half extents the corner
 * step reads, and for custom layouts the stream slots must be filled before the loop, because the
 * vertex size is derived from them.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Utilities/Inlining.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"
#include "Runtime/ParticleSystem/Rendering/ParticleStreamWriter.h"

namespace
{
using simd::Float4;

// The compile-time choices of the generator.
enum class BillboardShape
{
    // A quad in one of the BillboardOrientation bases. PickGenerator combines only this shape with
    // another orientation than kFixedBasis or with 3D rotation.
    kPlain,
    kStretched,  // along the velocity relative to the camera
    kHorizontal, // in the plane of the job's bases A and B
    kVertical,   // upright, turned about the world's up axis
};
enum class BillboardOrientation
{
    kFixedBasis, // the camera's, the world's or the system's axes
    kFacing,     // each particle turned towards the camera position
    kVelocity,   // each particle's forward axis along its velocity
};

// Four vectors stored by component: lane i of x, y and z together is vector i.
struct Vec4x3
{
    Float4 x, y, z;
};

Vec4x3 Splat3(const Vector3f& v) { return {simd::Splat(v.x), simd::Splat(v.y), simd::Splat(v.z)}; }
Vec4x3 Add3(const Vec4x3& a, const Vec4x3& b) { return {simd::Add(a.x, b.x), simd::Add(a.y, b.y), simd::Add(a.z, b.z)}; }
Vec4x3 Sub3(const Vec4x3& a, const Vec4x3& b) { return {simd::Sub(a.x, b.x), simd::Sub(a.y, b.y), simd::Sub(a.z, b.z)}; }
Vec4x3 Scale3(const Vec4x3& a, Float4 s) { return {simd::Mul(a.x, s), simd::Mul(a.y, s), simd::Mul(a.z, s)}; }
Float4 Dot3(const Vec4x3& a, const Vec4x3& b)
{
    return simd::Add(simd::Add(simd::Mul(a.x, b.x), simd::Mul(a.y, b.y)), simd::Mul(a.z, b.z));
}
Vec4x3 Cross3(const Vec4x3& a, const Vec4x3& b)
{
    return {simd::Sub(simd::Mul(a.y, b.z), simd::Mul(a.z, b.y)), simd::Sub(simd::Mul(a.z, b.x), simd::Mul(a.x, b.z)),
            simd::Sub(simd::Mul(a.x, b.y), simd::Mul(a.y, b.x))};
}
Vec4x3 Select3(Float4 mask, const Vec4x3& a, const Vec4x3& b)
{
    return {simd::Select(mask, a.x, b.x), simd::Select(mask, a.y, b.y), simd::Select(mask, a.z, b.z)};
}
// a x + b y + c z, per lane.
Vec4x3 Combine(const Vec4x3& a, Float4 x, const Vec4x3& b, Float4 y, const Vec4x3& c, Float4 z)
{
    return Add3(Add3(Scale3(a, x), Scale3(b, y)), Scale3(c, z));
}

// The matrix times (v, 1), per lane.
Vec4x3 TransformLanes(const Matrix4x4f& m, const Vec4x3& v)
{
    // Each matrix column is spread over all lanes and weighted by one component, so one matrix
    // serves four different vectors. Column 3, the translation, is added once at the end.
    return Add3(Combine(Splat3(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0))), v.x, Splat3(Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1))), v.y,
                        Splat3(Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2))), v.z),
                Splat3(Vector3f(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3))));
}

// Corresponds to a length of 1e-15. Shorter vectors count as having no direction, both in the
// lanes and in the scalar tangent code.
constexpr float kTinySquaredLength = 1e-30f;

// v / |v|, or the fallback where |v|^2 is at most 1e-30.
Vec4x3 UnitOr(const Vec4x3& v, const Vec4x3& fallback)
{
    const Float4 lengthSquared = Dot3(v, v);
    const Float4 usable = simd::CmpGt(lengthSquared, simd::Splat(kTinySquaredLength));
    // The division runs in every lane, including those that end up with the fallback, so the Max
    // keeps a zero vector from dividing by zero before Select3 drops its result.
    const Float4 inverse = simd::Div(simd::Splat(1.0f), simd::Sqrt(simd::Max(lengthSquared, simd::Splat(kTinySquaredLength))));
    return Select3(usable, Scale3(v, inverse), fallback);
}
Vec4x3 UnitOrZero(const Vec4x3& v)
{
    // With zero as the fallback, a vector without direction adds nothing to a sum: a collapsed
    // quad keeps its plain normal vector, for example.
    const Float4 zero = simd::Splat(0.0f);
    return UnitOr(v, {zero, zero, zero});
}

Float4 Floor4(Float4 a)
{
    // Truncation rounds towards zero, which is one too high for negative fractions: -1.25 becomes
    // -1, is found greater than the input and drops to -2, while 1.75 stays at 1. Going through
    // integers limits the input to what an integer lane can hold.
    const Float4 truncated = simd::IntToFloat(simd::FloatToIntTruncate(a));
    return simd::Sub(truncated, simd::And(simd::CmpGt(truncated, a), simd::Splat(1.0f)));
}

// a (6.283185 - 41.34166 a^2 + 81.60182 a^4 - 76.56862 a^6 + 39.657032 a^8):
// sin(2 pi a) over a quarter turn.
Float4 QuarterTurnSine(Float4 a)
{
    // Evaluated from the highest power down, in a squared. Meant only for -0.25 to 0.25, the range
    // TurnFold delivers; at a = 0.25 the polynomial comes to 4.0 and the result to 1.0.
    const Float4 a2 = simd::Mul(a, a);
    Float4 p = simd::Splat(39.657032f);
    p = simd::Add(simd::Mul(p, a2), simd::Splat(-76.56862f));
    p = simd::Add(simd::Mul(p, a2), simd::Splat(81.60182f));
    p = simd::Add(simd::Mul(p, a2), simd::Splat(-41.34166f));
    p = simd::Add(simd::Mul(p, a2), simd::Splat(6.283185f));
    return simd::Mul(a, p);
}
// 0.25 - |x - nearest integer|.
Float4 TurnFold(Float4 x)
{
    // Folds any number of turns into -0.25 to 0.25, such that the sine of the result is the cosine
    // of x. x = 0 gives 0.25, x = 0.25 gives 0, and x = 0.5 has offset -0.5 and gives -0.25. The
    // Max of the offset and its negation is the absolute value.
    const Float4 offset = simd::Sub(x, Floor4(simd::Add(x, simd::Splat(0.5f))));
    return simd::Sub(simd::Splat(0.25f), simd::Max(offset, simd::Sub(simd::Splat(0.0f), offset)));
}
void SinCos2Pi(Float4 t, Float4& sine, Float4& cosine)
{
    // Angles are in turns, not radians. The sine is the cosine a quarter turn earlier: t = 0.25
    // folds to 0 for the cosine and to 0.25 for the sine, giving 0 and 1.
    cosine = QuarterTurnSine(TurnFold(t));
    sine = QuarterTurnSine(TurnFold(simd::Sub(t, simd::Splat(0.25f))));
}

// Converts radians to the turns SinCos2Pi expects, so a quarter circle of 1.5708 becomes 0.25.
constexpr float kInverseTwoPi = 0.15915494309189535f;

Float4 Gather(const float* values, const uint32_t (&index)[4])
{
    // Nothing checks the indices; each must be below the particle count.
    return simd::Set(values[index[0]], values[index[1]], values[index[2]], values[index[3]]);
}

float Lane(Float4 value, int lane)
{
    float lanes[4];
    simd::Store(lanes, value);
    return lanes[lane];
}

// The flip index tables: the corner whose UV each corner takes.
constexpr uint8_t kFlipTables[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}}; // none, U, V, both
// Two different offsets on the particle's seed, so that the U and V flips are drawn from different
// seeds.
constexpr uint32_t kFlipSeedV = 13945730u;
constexpr uint32_t kFlipSeedU = 693089735u;

// Corner UVs of sprite rectangles, one sprite per lane.
void SpriteCornerUVs(const ParticleSheetSprite* const (&sprite)[4], Float4 (&u)[4], Float4 (&v)[4])
{
    float uMin[4], vMin[4], uMax[4], vMax[4];
    for (int i = 0; i < 4; ++i)
        uMin[i] = sprite[i]->uMin, vMin[i] = sprite[i]->vMin, uMax[i] = sprite[i]->uMax, vMax[i] = sprite[i]->vMax;
    // Corners go round the quad: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Corners 0
    // and 3 therefore share the left edge, and 0 and 1 the top one, which has the larger v.
    // PlainCorners lays out its offsets in the same order.
    u[0] = u[3] = simd::Load(uMin);
    u[1] = u[2] = simd::Load(uMax);
    v[0] = v[1] = simd::Load(vMax);
    v[2] = v[3] = simd::Load(vMin);
}

// Corner UVs of grid frame k in the given row: frames run left to right,
// rows from the top of the texture down.
void GridCornerUVs(Float4 k, Float4 row, float tilesX, const ParticleGeometryJobData& job, Float4 (&u)[4], Float4 (&v)[4])
{
    const Float4 inverseTilesX = simd::Splat(job.sheetInverseTilesX);
    const Float4 inverseTilesY = simd::Splat(job.sheetInverseTilesY);
    // On a sheet of 4 by 2 tiles, frame 5 in row 1 has column 5 - 4 * 1 = 1, so u runs from 0.25
    // to 0.5. Its bottom is 1 - 0.5 - 0.5 = 0, so v runs from 0 to 0.5, the lower row.
    const Float4 column = simd::Sub(k, simd::Mul(simd::Splat(tilesX), row));
    const Float4 left = simd::Mul(column, inverseTilesX);
    const Float4 bottom = simd::Sub(simd::Sub(simd::Splat(1.0f), inverseTilesY), simd::Mul(row, inverseTilesY));
    u[0] = u[3] = left;
    u[1] = u[2] = simd::Add(left, inverseTilesX);
    v[0] = v[1] = simd::Add(bottom, inverseTilesY);
    v[2] = v[3] = bottom;
}

// Velocity plus animated velocity, turned into vertex space.
Vec4x3 VertexVelocity(const ParticleBuffer& particles, const uint32_t (&index)[4], const Matrix4x4f& model)
{
    const Vec4x3 v = {simd::Add(Gather(particles.velocity[0].data(), index), Gather(particles.animatedVelocity[0].data(), index)),
                      simd::Add(Gather(particles.velocity[1].data(), index), Gather(particles.animatedVelocity[1].data(), index)),
                      simd::Add(Gather(particles.velocity[2].data(), index), Gather(particles.animatedVelocity[2].data(), index))};
    // Only the first three columns take part: a velocity is a direction, and the matrix's
    // translation must not shift it.
    return Combine(Splat3(Vector3f(model.Get(0, 0), model.Get(1, 0), model.Get(2, 0))), v.x, Splat3(Vector3f(model.Get(0, 1), model.Get(1, 1), model.Get(2, 1))),
                   v.y, Splat3(Vector3f(model.Get(0, 2), model.Get(1, 2), model.Get(2, 2))), v.z);
}

// Bytes one vertex of a custom layout takes as the generators write it.
size_t CustomVertexBytes(const ParticleStreamSlots& slots, size_t packedBytes)
{
    // Must add up exactly what WriteCustomLayout emits, as the output size check relies on it: 12
    // bytes of position, then the optional parts. With a normal, a colour and 8 packed bytes a
    // vertex takes 12 + 12 + 4 + 8 = 36. The slots have to be filled in before this is called.
    return 12 + (slots[kParticleStreamNormal] ? 12 : 0) + (slots[kParticleStreamColor] ? 4 : 0) + packedBytes +
           (slots[kParticleStreamTangent] ? 16 : 0);
}

void PutFloats(uint8_t*& out, const float* values, size_t count)
{
    // Copied as bytes, since a custom layout need not leave the output pointer aligned for floats.
    // The caller's pointer moves on past what was written.
    std::memcpy(out, values, count * sizeof(float));
    out += count * sizeof(float);
}

// Maps a frame given as a fraction of the animation to a sprite: 0.6 of 4 frames is 2.4, so sprite
// 2. The result is held between 0 and spriteCount - 1, which needs at least one sprite;
// run.sprites is only set when there is one.
int SpriteIndex(float frame, const ParticleGeometryJobData& job, const ParticleSheetState& sheet)
{
    // A frame of exactly 1 would pick one past the last sprite.
    int k = static_cast<int>(Lane(Floor4(simd::Splat(frame * job.sheetFrameCount)), 0));
    k = k < sheet.spriteCount - 1 ? k : sheet.spriteCount - 1;
    return k > 0 ? k : 0;
}
}

void ParticleSinCos2Pi(float t, float& sine, float& cosine)
{
    // Uses the same polynomial as the lanes, so scalar code gets the values the generators
    // compute.
    Float4 s, c;
    SinCos2Pi(simd::Splat(t), s, c);
    sine = Lane(s, 0);
    cosine = Lane(c, 0);
}

namespace
{
// The phases below are force-inlined into each generator, so every
// combination of template flags still compiles to one loop with no calls
// and no branches on the flags.

// What every group of four particles in one run shares.
struct BillboardRun
{
    // The fixed basis: K = diag(s.x, s.z, s.y) times the source rotation.
    Vec4x3 fixedRight, fixedUp, fixedForward;
    // Read only by the facing orientation.
    Vec4x3 cameraPosition, cameraUp;
    const float* sizeX;
    const float* sizeY;
    bool custom;
    // The flags from here on are settled once per run. sheetFrames is the base of the next three:
    // without frame values there are no sprites, no sheet UVs and no UVs for a next frame.
    bool sheetFrames;
    bool sprites;
    bool sheetUVs;
    bool nextFrameUVs;
    // Acts on the default layout only, where it also forces the slower per-particle writer.
    bool randomFlip;
    float tilesX;
};

template <BillboardShape kShape>
KESTU_FORCE_INLINE inline BillboardRun MakeBillboardRun(const ParticleGeometryJobData& job, const ParticleSheetState& sheet, const ParticleBuffer& particles,
                                                        const ParticleGeometryScratch& scratch)
{
    const Vector3f& s = job.systemScale;
    // Local and world alignment apply to the plain shape alone; everything else starts from the
    // camera's rotation. The facing and velocity orientations receive that basis too, but replace
    // it for each particle in PlainCorners.
    Matrix4x4f source;
    if (kShape == BillboardShape::kPlain && job.renderAlignment == kParticleAlignLocal)
        source = job.systemRotation;
    else if (kShape == BillboardShape::kPlain && job.renderAlignment == kParticleAlignWorld)
        source.SetIdentity();
    else
        source = job.inverseViewMatrix;
    const auto basisColumn = [&source, &s](int column) {
        return Splat3(Vector3f(source.Get(0, column) * s.x, source.Get(1, column) * s.z, source.Get(2, column) * s.y));
    };
    BillboardRun run;
    run.fixedRight = basisColumn(0);
    run.fixedUp = basisColumn(1);
    run.fixedForward = basisColumn(2);
    run.cameraPosition = Splat3(job.inverseViewMatrix.GetPosition());
    run.cameraUp = Splat3(Vector3f(job.inverseViewMatrix.Get(0, 1), job.inverseViewMatrix.Get(1, 1), job.inverseViewMatrix.Get(2, 1)));
    run.sizeX = particles.currentSizeOn ? particles.currentSize[0].data() : particles.size[0].data();
    // Without separate sizes both pointers name the same array, so particles are square until
    // sprite factors apply.
    run.sizeY = particles.size3D ? (particles.currentSizeOn ? particles.currentSize[1].data() : particles.size[1].data()) : run.sizeX;
    run.custom = job.useCustomVertexStreams;
    run.sheetFrames = (job.sheetWord & kParticleSheetFrames) != 0 && scratch.sheetFrames != nullptr;
    // Requiring a sprite here is what lets the later steps index sheet.sprites without checking
    // again.
    run.sprites = run.sheetFrames && sheet.mode == 1 && sheet.spriteCount > 0;
    run.sheetUVs = run.sheetFrames && (job.sheetWord & kParticleSheetWriteUV0) != 0;
    run.nextFrameUVs = run.custom && run.sheetFrames && (job.sheetWord & kParticleSheetWriteUV1) != 0;
    run.randomFlip = (job.sheetWord & kParticleSheetRandomFlip) != 0;
    run.tilesX = static_cast<float>(job.sheetWord & kParticleSheetTilesXMask);
    return run;
}

// Four particles as lanes.
struct BillboardLanes
{
    // The particle behind each lane. Arrays are read through this and not through the position in
    // the output, because sorting and padding make the two differ.
    uint32_t index[4];
    Vec4x3 center; // in vertex space
    Float4 depth;
    Float4 age;
    Float4 sx, sy; // sizes, then times the sprites' factors
    Float4 frame;
    Float4 px, py, pz; // the pivot, in size units
    // Null unless the run uses sprites; otherwise pointers into the sheet, which keeps ownership.
    const ParticleSheetSprite* sprite[4];
    // Not set by GatherBillboardLanes: ClampHalfExtents has to run before any corner function
    // reads them.
    Float4 hw, hh; // half extents after the screen-size clamp
};

template <BillboardShape kShape, bool kPivots>
KESTU_FORCE_INLINE inline BillboardLanes GatherBillboardLanes(size_t group, size_t count, const BillboardRun& run, const ParticleGeometryJobData& job,
                                                              const ParticleSheetState& sheet, const ParticleBuffer& particles,
                                                              const ParticleGeometryScratch& scratch)
{
    BillboardLanes lanes;
    // The group past the end repeats the last particle, so the padding
    // vertices are real ones and the draw needs no count of its own.
    for (int i = 0; i < 4; ++i)
    {
        const size_t slot = group + i;
        // With 5 particles and no sorting, the second group covers slots 4 to 7 and reads particle
        // 4 four times. With sorting the slot is looked up directly, so the pair array must have
        // entries up to the padded count.
        lanes.index[i] = scratch.sortPairs ? scratch.sortPairs[slot].index : static_cast<uint32_t>(slot < count ? slot : count - 1);
    }
    const uint32_t (&index)[4] = lanes.index;
    const Vec4x3 position = {Gather(particles.position[0].data(), index), Gather(particles.position[1].data(), index),
                             Gather(particles.position[2].data(), index)};
    lanes.center = TransformLanes(job.modelMatrix, position);
    // The depth row is applied to the particle's own position, not to the transformed centre.
    lanes.depth = simd::Add(Dot3(Splat3(Vector3f(job.depthRow[0], job.depthRow[1], job.depthRow[2])), position), simd::Splat(job.depthRow[3]));
    lanes.sx = Gather(run.sizeX, index);
    lanes.sy = Gather(run.sizeY, index);
    lanes.age = Gather(particles.age.data(), index);
    const Float4 zero = simd::Splat(0.0f);
    lanes.frame = zero;
    if (run.sheetFrames)
        lanes.frame = Gather(scratch.sheetFrames, index);

    lanes.px = lanes.py = lanes.pz = zero;
    if constexpr (kPivots)
    {
        // Taken from the sizes before sprite factors and before the screen-size clamp, so neither
        // changes the job's pivot. The z part has no size of its own and uses the x size.
        lanes.px = simd::Mul(simd::Splat(job.pivot.x), lanes.sx);
        lanes.py = simd::Mul(simd::Splat(job.pivot.y), lanes.sy);
        lanes.pz = simd::Mul(simd::Splat(job.pivot.z), lanes.sx);
    }
    for (int i = 0; i < 4; ++i)
        lanes.sprite[i] = nullptr;
    if (run.sprites)
    {
        float factorX[4], factorY[4], offsetX[4], offsetY[4];
        for (int i = 0; i < 4; ++i)
        {
            lanes.sprite[i] = &sheet.sprites[SpriteIndex(Lane(lanes.frame, i), job, sheet)];
            factorX[i] = lanes.sprite[i]->sizeX;
            factorY[i] = lanes.sprite[i]->sizeY;
            offsetX[i] = lanes.sprite[i]->pivotX;
            offsetY[i] = lanes.sprite[i]->pivotY;
        }
        // Sizes are multiplied before the sprite pivots are added, as those are relative to the
        // sprite's final size. A size of 2 with factor 1.5 becomes 3, and a sprite pivot of 0.1
        // then shifts by 0.3.
        lanes.sx = simd::Mul(lanes.sx, simd::Load(factorX));
        lanes.sy = simd::Mul(lanes.sy, simd::Load(factorY));
        // A stretched strip has no sprite pivot: its head stays on the particle.
        if constexpr (kPivots && kShape != BillboardShape::kStretched)
        {
            lanes.px = simd::Add(lanes.px, simd::Mul(lanes.sx, simd::Load(offsetX)));
            lanes.py = simd::Add(lanes.py, simd::Mul(lanes.sy, simd::Load(offsetY)));
        }
    }
    return lanes;
}

// Screen-size clamp of the larger extent; dead particles collapse.
KESTU_FORCE_INLINE inline void ClampHalfExtents(BillboardLanes& lanes, const ParticleSizeLimits& limits)
{
    const Float4 zero = simd::Splat(0.0f);
    // The floor of 1e-6 keeps the division by this value below finite for particles of size zero.
    const Float4 largest = simd::Max(simd::Max(lanes.sx, lanes.sy), simd::Splat(1e-6f));
    // Both limits are linear in depth, so the allowed extent changes with the distance.
    const Float4 minimum = simd::Add(simd::Splat(limits.minConstant), simd::Mul(simd::Splat(limits.minFactor), lanes.depth));
    const Float4 maximum = simd::Add(simd::Splat(limits.maxConstant), simd::Mul(simd::Splat(limits.maxFactor), lanes.depth));
    const Float4 half = simd::Splat(0.5f);
    // A negative minimum collapses the particle to nothing, while a negative maximum in the next
    // step means no upper limit.
    Float4 h = simd::Select(simd::CmpGe(minimum, zero), simd::Mul(half, simd::Max(largest, minimum)), zero);
    h = simd::Select(simd::CmpGe(maximum, zero), simd::Min(h, simd::Mul(half, maximum)), h);
    // Ages of 100 and more mark particles that died this frame.
    const Float4 alive = simd::CmpLt(lanes.age, simd::Splat(100.0f));
    // One factor for both axes keeps the proportions. With sizes 2 and 1, minimum 0 and maximum 1,
    // h is 0.5, the factor 0.25 and the half extents 0.5 and 0.25. Without an active limit the
    // factor is 0.5. The mask clears it for dead particles, which still take up their vertices but
    // cover no area.
    const Float4 scale = simd::And(alive, simd::Div(h, largest));
    lanes.hw = simd::Mul(lanes.sx, scale);
    lanes.hh = simd::Mul(lanes.sy, scale);
}

// The four corners' offsets from the centre and their normals, which lean
// out from the normal vector by the job's weight.
struct BillboardCorners
{
    // Relative to lanes.center, which the writers add. Corners 0 and 2 are opposite each other, as
    // are 1 and 3.
    Vec4x3 offset[4];
    Vec4x3 normal[4];
};

// Normals from the two diagonals: corners 2 and 3 lean the other way.
KESTU_FORCE_INLINE inline void DiagonalNormals(BillboardCorners& corners, const Vec4x3& d0, const Vec4x3& d1, const ParticleGeometryJobData& job)
{
    // The sums are not normalized again. With weight 0 all four normals equal the job's normal
    // vector; a larger weight spreads them outwards, which makes the flat quad shade as if it were
    // rounded.
    const Vec4x3 normalVector = Splat3(job.normalVector);
    const Float4 weight = simd::Splat(job.normalWeight);
    const Vec4x3 toward0 = Scale3(UnitOrZero(d0), weight);
    const Vec4x3 toward1 = Scale3(UnitOrZero(d1), weight);
    corners.normal[0] = Add3(normalVector, toward0);
    corners.normal[1] = Add3(normalVector, toward1);
    corners.normal[2] = Sub3(normalVector, toward0);
    corners.normal[3] = Sub3(normalVector, toward1);
}

// A plain billboard: its basis (fixed, facing the camera or along the
// velocity) turned by the particle's rotation.
template <BillboardOrientation kOrientation, bool kRotation3D>
KESTU_FORCE_INLINE inline BillboardCorners PlainCorners(const BillboardLanes& lanes, const BillboardRun& run, const ParticleGeometryJobData& job,
                                                        const ParticleBuffer& particles)
{
    const Vector3f& s = job.systemScale;
    const uint32_t (&index)[4] = lanes.index;
    const Float4 zero = simd::Splat(0.0f);
    const Float4 one = simd::Splat(1.0f);
    const Vec4x3 axisX = {one, zero, zero};
    const Vec4x3 axisZ = {zero, zero, one};
    // The fixed basis stays in place unless one of the compile-time branches below replaces it.
    Vec4x3 right = run.fixedRight, up = run.fixedUp, forward = run.fixedForward;
    if constexpr (kOrientation == BillboardOrientation::kFacing)
    {
        // Forward points from the camera to the particle, and right is perpendicular to it and to
        // the camera's up. The fallbacks cover a particle at the camera's position and one
        // straight along the camera's up axis, where no direction can be derived.
        const Vec4x3 f = UnitOr(Sub3(lanes.center, run.cameraPosition), axisZ);
        const Vec4x3 r = UnitOr(Cross3(run.cameraUp, f), axisX);
        right = Scale3(r, simd::Splat(s.x));
        up = Scale3(Cross3(f, r), simd::Splat(s.y));
        forward = Scale3(f, simd::Splat(s.z));
    }
    else if constexpr (kOrientation == BillboardOrientation::kVelocity)
    {
        const Vec4x3 f = UnitOr(VertexVelocity(particles, index, job.modelMatrix), axisZ);
        // This is the z axis crossed with forward, so right has no z part. Motion along z leaves
        // it without length and falls back to x. A particle at rest takes z as forward and x as
        // right, which makes up the y axis.
        const Vec4x3 r = UnitOr({simd::Sub(zero, f.y), f.x, zero}, axisX);
        right = Scale3(r, simd::Splat(s.x));
        up = Scale3(Cross3(f, r), simd::Splat(s.y));
        forward = Scale3(f, simd::Splat(s.z));
    }

    // The corner axes: the basis times the particle's rotation.
    Vec4x3 axis0, axis1, axis2;
    // Turns radians into turns and negates them in one multiplication.
    const Float4 inverseTurn = simd::Splat(-kInverseTwoPi);
    if constexpr (kRotation3D)
    {
        // Ry(-ry) Rx(-rx) Rz(-rz), from the sines and cosines of the negated angles.
        Float4 sa, ca, sb, cb, sc, cc;
        SinCos2Pi(simd::Mul(Gather(particles.rotation[0].data(), index), inverseTurn), sa, ca);
        SinCos2Pi(simd::Mul(Gather(particles.rotation[1].data(), index), inverseTurn), sb, cb);
        SinCos2Pi(simd::Mul(Gather(particles.rotation[2].data(), index), inverseTurn), sc, cc);
        const Float4 sbsa = simd::Mul(sb, sa);
        const Float4 cbsa = simd::Mul(cb, sa);
        // Each axis is one column of the rotation product, expressed in right, up and forward.
        // With all angles at 0 the sines vanish and the cosines are 1, leaving axis0 = right,
        // axis1 = up and axis2 = forward.
        axis0 = Combine(right, simd::Add(simd::Mul(cb, cc), simd::Mul(sbsa, sc)), up, simd::Mul(ca, sc), forward,
                        simd::Sub(simd::Mul(cbsa, sc), simd::Mul(sb, cc)));
        axis1 = Combine(right, simd::Sub(simd::Mul(sbsa, cc), simd::Mul(cb, sc)), up, simd::Mul(ca, cc), forward,
                        simd::Add(simd::Mul(sb, sc), simd::Mul(cbsa, cc)));
        axis2 = Combine(right, simd::Mul(sb, ca), up, simd::Sub(zero, sa), forward, simd::Mul(cb, ca));
    }
    else
    {
        Float4 sine, cosine;
        // Gives the same axes as the 3D branch with only the z angle set. The angle is not negated
        // here because the signs below already account for it: a quarter turn makes axis0 the
        // negative up and axis1 right.
        SinCos2Pi(simd::Mul(Gather(particles.rotation[2].data(), index), simd::Splat(kInverseTwoPi)), sine, cosine);
        axis0 = Sub3(Scale3(right, cosine), Scale3(up, sine));
        axis1 = Add3(Scale3(right, sine), Scale3(up, cosine));
        axis2 = forward;
    }

    const Float4 px = lanes.px, py = lanes.py, hw = lanes.hw, hh = lanes.hh;
    // With no pivot, hw = 1 and hh = 0.5 the corners are (-1, 0.5), (1, 0.5), (1, -0.5) and (-1,
    // -0.5), in the order the UVs expect. The pivot moves all four alike, so the particle turns
    // about its own position and not about the quad's middle.
    const Float4 cornerX[4] = {simd::Sub(px, hw), simd::Add(px, hw), simd::Add(px, hw), simd::Sub(px, hw)};
    const Float4 cornerY[4] = {simd::Add(py, hh), simd::Add(py, hh), simd::Sub(py, hh), simd::Sub(py, hh)};
    BillboardCorners corners;
    for (int j = 0; j < 4; ++j)
        corners.offset[j] = Combine(axis0, cornerX[j], axis1, cornerY[j], axis2, lanes.pz);
    // Only the first two offsets are needed, as the normals of the other two are mirrored. These
    // offsets include the pivot, so it influences how the normals lean.
    DiagonalNormals(corners, corners.offset[0], corners.offset[1], job);
    return corners;
}

// A stretched billboard: the strip runs from the head at the particle back
// along the velocity relative to the camera, in camera space.
template <bool kPivots>
KESTU_FORCE_INLINE inline BillboardCorners StretchedCorners(const BillboardLanes& lanes, const BillboardRun& run, const ParticleGeometryJobData& job,
                                                            const ParticleBuffer& particles)
{
    const Vector3f& s = job.systemScale;
    const Float4 zero = simd::Splat(0.0f);
    const Float4 one = simd::Splat(1.0f);
    const Vec4x3& center = lanes.center;
    const Matrix4x4f& mv = job.modelViewMatrix;
    // The identity keeps the velocity in particle space, because the model-view matrix below takes
    // it to camera space in one step. Passing the model matrix here would apply that matrix twice.
    const Vec4x3 worldVelocity = VertexVelocity(particles, lanes.index, Matrix4x4f::identity);
    const float cameraFactor = job.cameraVelocityScale * s.x;
    const Vec4x3 v = Sub3(Combine(Splat3(Vector3f(mv.Get(0, 0), mv.Get(1, 0), mv.Get(2, 0))), worldVelocity.x,
                                  Splat3(Vector3f(mv.Get(0, 1), mv.Get(1, 1), mv.Get(2, 1))), worldVelocity.y,
                                  Splat3(Vector3f(mv.Get(0, 2), mv.Get(1, 2), mv.Get(2, 2))), worldVelocity.z),
                          Splat3(Vector3f(job.cameraVelocity.x * cameraFactor, job.cameraVelocity.y * cameraFactor, job.cameraVelocity.z * cameraFactor)));
    // Fully refined, so the strip does not depend on the processor's estimate.
    const Float4 speedSquared = Dot3(v, v);
    // Zero for a particle that does not move relative to the camera. The terms that depend only on
    // direction then vanish, head and tail coincide, and the strip has neither length nor width.
    const Float4 inverseSpeed = simd::And(simd::CmpGt(speedSquared, simd::Splat(kTinySquaredLength)),
                                          simd::Div(one, simd::Sqrt(simd::Max(speedSquared, simd::Splat(kTinySquaredLength)))));
    Vec4x3 head = TransformLanes(job.viewMatrix, center);
    if constexpr (kPivots)
        head = Add3(head, Scale3(v, simd::Mul(simd::Mul(simd::Splat(2.0f * job.pivot.y), lanes.sy), inverseSpeed)));
    // A factor on v itself, so the speed term scales with the speed and the length term does not.
    // At speed 4, velocityScale 0.1, lengthScale 2, size 0.5 and system scale 1 it is 0.1 + 1 / 4
    // = 0.35, a strip 1.4 long. It reads the unclamped size: the screen-size limits narrow the
    // strip but do not shorten it.
    const Float4 stretch = simd::Add(simd::Splat(job.velocityScale), simd::Mul(simd::Mul(simd::Splat(job.lengthScale * s.x), lanes.sy), inverseSpeed));
    Vec4x3 tail = Sub3(head, Scale3(v, stretch));
    // The x and y of tail cross head. The camera is the origin of this space, so the result is at
    // right angles to the plane through the camera, head and tail, which turns the strip's flat
    // side to the viewer. It is zero when the strip points straight at the camera.
    const Vec4x3 across = Scale3(UnitOrZero({simd::Sub(simd::Mul(head.z, tail.y), simd::Mul(head.y, tail.z)),
                                             simd::Sub(simd::Mul(head.x, tail.z), simd::Mul(head.z, tail.x)), zero}),
                                 lanes.hw);
    const Vec4x3 width = Combine(run.fixedRight, across.x, run.fixedUp, across.y, run.fixedForward, zero);
    if constexpr (kPivots)
    {
        // The vector across is half a width long, so the factor 2 makes the pivot count in whole
        // widths. Head and tail move together, after the width has been derived from their
        // unshifted positions.
        const Vec4x3 shift = Scale3(across, simd::Splat(2.0f * job.pivot.x));
        head = Add3(head, shift);
        tail = Add3(tail, shift);
    }
    // Back to vertex space and relative to the centre, because the writers add the centre again.
    const Vec4x3 headVertex = Sub3(TransformLanes(job.inverseViewMatrix, head), center);
    const Vec4x3 tailVertex = Sub3(TransformLanes(job.inverseViewMatrix, tail), center);
    BillboardCorners corners;
    // Corners 0 and 3 sit at the head and 1 and 2 at the tail, so u runs along the strip from head
    // to tail and v across it.
    corners.offset[0] = Add3(headVertex, width);
    corners.offset[1] = Add3(tailVertex, width);
    corners.offset[2] = Sub3(tailVertex, width);
    corners.offset[3] = Sub3(headVertex, width);
    const Vec4x3 normalVector = Splat3(job.normalVector);
    const Vec4x3 side = Scale3(UnitOrZero(width), simd::Splat(job.normalWeight));
    // Corners on the same long side share a normal, so shading varies across the strip but not
    // along it.
    corners.normal[0] = corners.normal[1] = Add3(normalVector, side);
    corners.normal[2] = corners.normal[3] = Sub3(normalVector, side);
    return corners;
}

// A horizontal or vertical billboard: corners on the diagonals of the
// job's bases, turned by the rotation.
template <BillboardShape kShape, bool kPivots>
KESTU_FORCE_INLINE inline BillboardCorners FlatCorners(const BillboardLanes& lanes, const BillboardRun& run, const ParticleGeometryJobData& job,
                                                       const ParticleBuffer& particles)
{
    const Float4 zero = simd::Splat(0.0f);
    const Float4 rotation = Gather(particles.rotation[2].data(), lanes.index);
    // An eighth of a turn puts the first corner on the diagonal.
    Float4 sinPhi, cosPhi;
    // At rotation 0 both sine and cosine are 0.7071, so corner 0 lies at 0.7071 of hw along A and
    // of hh along B, and corner 1 at the same distances with A negated. The lengths of the job's
    // bases therefore take part in the final size.
    SinCos2Pi(simd::Add(simd::Mul(rotation, simd::Splat(kInverseTwoPi)), simd::Splat(0.125f)), sinPhi, cosPhi);
    const Vec4x3 a = Splat3(job.basisA);
    const Vec4x3 b = Splat3(job.basisB);
    const Vec4x3 e0 = Add3(Scale3(a, simd::Mul(lanes.hw, cosPhi)), Scale3(b, simd::Mul(lanes.hh, sinPhi)));
    const Vec4x3 e1 = Sub3(Scale3(b, simd::Mul(lanes.hh, cosPhi)), Scale3(a, simd::Mul(lanes.hw, sinPhi)));
    // The bases are given in camera coordinates; the fixed basis, which for these shapes is the
    // camera's rotation with the system scale, takes the diagonals to vertex space.
    const Vec4x3 d0 = Combine(run.fixedRight, e0.x, run.fixedUp, e0.y, run.fixedForward, e0.z);
    const Vec4x3 d1 = Combine(run.fixedRight, e1.x, run.fixedUp, e1.y, run.fixedForward, e1.z);
    Vec4x3 pivotOffset = {zero, zero, zero};
    if constexpr (kPivots)
    {
        const Float4 px = lanes.px, py = lanes.py, pz = lanes.pz;
        Float4 sr, cr;
        // The pivot turns with the plain rotation: the extra eighth of a turn belongs to the
        // corners only. At rotation 0 the horizontal shape places the pivot at (px, pz, py) and
        // the vertical one at (pz, py, px).
        SinCos2Pi(simd::Mul(rotation, simd::Splat(kInverseTwoPi)), sr, cr);
        Vec4x3 q;
        if constexpr (kShape == BillboardShape::kHorizontal)
            q = {px, simd::Sub(simd::Mul(pz, cr), simd::Mul(py, sr)), simd::Add(simd::Mul(py, cr), simd::Mul(pz, sr))};
        else
            q = {simd::Add(simd::Mul(pz, cr), simd::Mul(py, sr)), simd::Sub(simd::Mul(py, cr), simd::Mul(pz, sr)), px};
        pivotOffset = Combine(run.fixedRight, q.x, run.fixedUp, q.y, run.fixedForward, q.z);
    }
    BillboardCorners corners;
    corners.offset[0] = Add3(pivotOffset, d0);
    corners.offset[1] = Add3(pivotOffset, d1);
    corners.offset[2] = Sub3(pivotOffset, d0);
    corners.offset[3] = Sub3(pivotOffset, d1);
    // The diagonals are passed without the pivot offset, so here a pivot does not tilt the
    // normals.
    DiagonalNormals(corners, d0, d1, job);
    return corners;
}

template <BillboardShape kShape, BillboardOrientation kOrientation, bool kRotation3D, bool kPivots>
KESTU_FORCE_INLINE inline BillboardCorners CornerAxes(const BillboardLanes& lanes, const BillboardRun& run, const ParticleGeometryJobData& job,
                                                      const ParticleBuffer& particles)
{
    // Decided at compile time. The result has the same form for every shape, so the UV and writing
    // steps need not know which one ran.
    if constexpr (kShape == BillboardShape::kPlain)
        return PlainCorners<kOrientation, kRotation3D>(lanes, run, job, particles);
    else if constexpr (kShape == BillboardShape::kStretched)
        return StretchedCorners<kPivots>(lanes, run, job, particles);
    else
        return FlatCorners<kShape, kPivots>(lanes, run, job, particles);
}

// Per-corner UVs, the whole texture unless a sheet says otherwise.
struct CornerUVs
{
    Float4 u[4];
    Float4 v[4];
};

KESTU_FORCE_INLINE inline CornerUVs WholeTextureUVs()
{
    const Float4 zero = simd::Splat(0.0f);
    const Float4 one = simd::Splat(1.0f);
    // Corner by corner this is (0, 1), (1, 1), (1, 0) and (0, 0), with v = 1 at the top.
    return {{zero, one, one, zero}, {one, one, zero, zero}};
}

// The corner UVs of the current sheet frame.
KESTU_FORCE_INLINE inline CornerUVs SheetUVs(const BillboardLanes& lanes, const BillboardRun& run, const ParticleGeometryJobData& job)
{
    CornerUVs uvs = WholeTextureUVs();
    if (run.sheetUVs && run.sprites)
        SpriteCornerUVs(lanes.sprite, uvs.u, uvs.v);
    else if (run.sheetUVs)
    {
        // The frame is a fraction of the animation: 0.5 of 8 frames is 4, which on a sheet 4 tiles
        // wide is column 0 of row 1.
        const Float4 u = simd::Mul(lanes.frame, simd::Splat(job.sheetFrameCount));
        GridCornerUVs(Floor4(u), Floor4(simd::Mul(u, simd::Splat(job.sheetInverseTilesX))), run.tilesX, job, uvs.u, uvs.v);
    }
    return uvs;
}

// The next frame's, for the second UV set of custom layouts.
KESTU_FORCE_INLINE inline CornerUVs NextSheetUVs(const BillboardLanes& lanes, const BillboardRun& run, const ParticleGeometryJobData& job,
                                                 const ParticleSheetState& sheet)
{
    CornerUVs uvs = WholeTextureUVs();
    if (run.nextFrameUVs && run.sprites)
    {
        // After the last sprite the next frame is the first.
        const ParticleSheetSprite* next[4];
        for (int i = 0; i < 4; ++i)
        {
            const int k = SpriteIndex(Lane(lanes.frame, i), job, sheet) + 1;
            next[i] = &sheet.sprites[static_cast<float>(k) < job.sheetFrameCount && k < sheet.spriteCount ? k : 0];
        }
        SpriteCornerUVs(next, uvs.u, uvs.v);
    }
    else if (run.nextFrameUVs)
    {
        // No wrap: after the last frame the row runs past the sheet.
        const Float4 k = simd::Add(Floor4(simd::Mul(lanes.frame, simd::Splat(job.sheetFrameCount))), simd::Splat(1.0f));
        // After frame 7 of a 4 by 2 sheet, k is 8 and the row 2, which puts v between -0.5 and 0.
        // What appears there depends on how the texture wraps.
        GridCornerUVs(k, Floor4(simd::Mul(k, simd::Splat(job.sheetInverseTilesX))), run.tilesX, job, uvs.u, uvs.v);
    }
    return uvs;
}

ColorRGBA32 ParticleColor(const ParticleGeometryScratch& scratch, uint32_t p)
{
    // Colours are indexed by particle, not by sorted position. Without a colour array everything
    // is white.
    return scratch.colors ? scratch.colors[p] : ColorRGBA32(255, 255, 255, 255);
}

// The default layout straight from the lanes: per corner, two 4 x 4
// transposes give each lane's position with normal x, and normal y and z
// with colour and u; v follows alone. Vertices go particle by particle, four
// corners each.
KESTU_FORCE_INLINE inline void WriteDefaultLayout(uint8_t*& out, const BillboardLanes& lanes, const BillboardCorners& corners, const CornerUVs& uvs,
                                                  const ParticleGeometryScratch& scratch)
{
    int32_t colorBits[4];
    for (int i = 0; i < 4; ++i)
    {
        const ColorRGBA32 color = ParticleColor(scratch, lanes.index[i]);
        // The four colour bytes travel through the float lanes as raw bits. A numeric conversion
        // instead of the copy and AsFloat would change them.
        std::memcpy(&colorBits[i], &color, sizeof(color));
    }
    const Float4 colors = simd::AsFloat(simd::LoadInt(colorBits));
    for (int j = 0; j < 4; ++j)
    {
        const Vec4x3 corner = Add3(lanes.center, corners.offset[j]);
        Float4 a[4] = {corner.x, corner.y, corner.z, corners.normal[j].x};
        Float4 b[4] = {corners.normal[j].y, corners.normal[j].z, colors, uvs.u[j]};
        // Before the transpose each register holds one component of four particles; afterwards
        // a[i] holds the x, y, z and normal x of particle i.
        simd::Transpose(a[0], a[1], a[2], a[3]);
        simd::Transpose(b[0], b[1], b[2], b[3]);
        float v[4];
        simd::Store(v, uvs.v[j]);
        for (int i = 0; i < 4; ++i)
        {
            // Corners form the outer loop, but the output is ordered by particle: lane 2, corner 1
            // is vertex 2 * 4 + 1 = 9. The three writes fill bytes 0 to 35 and depend on
            // ParticleVertex holding position, normal, colour, u and v in that order without gaps.
            uint8_t* vertex = out + (static_cast<size_t>(i) * 4 + static_cast<size_t>(j)) * sizeof(ParticleVertex);
            simd::Store(reinterpret_cast<float*>(vertex), a[i]);
            simd::Store(reinterpret_cast<float*>(vertex + 16), b[i]);
            std::memcpy(vertex + 32, &v[i], sizeof(float));
        }
    }
    out += 16 * sizeof(ParticleVertex);
}

// The group's values one lane at a time, for the layouts written particle
// by particle.
struct LaneValues
{
    float corner[4][4][10]; // lane, corner, then position, normal, u, v, next u, next v
    float particle[4][7];   // lane, then centre, velocity, speed
};

KESTU_FORCE_INLINE inline void SplitLanes(LaneValues& values, const BillboardLanes& lanes, const BillboardCorners& corners, const CornerUVs& uvs,
                                          const CornerUVs& next, const Vec4x3& velocity)
{
    const Float4 speed = simd::Sqrt(Dot3(velocity, velocity));
    const Vec4x3& center = lanes.center;
    // The writers find values by position: velocity starts at 3 and speed is at 6. Changing this
    // order means changing the offsets in WriteCustomLayout too; the same goes for perCorner
    // below.
    const Float4 perParticle[7] = {center.x, center.y, center.z, velocity.x, velocity.y, velocity.z, speed};
    for (int c = 0; c < 7; ++c)
    {
        float value[4];
        simd::Store(value, perParticle[c]);
        for (int i = 0; i < 4; ++i)
            values.particle[i][c] = value[i];
    }
    for (int j = 0; j < 4; ++j)
    {
        const Vec4x3 corner = Add3(center, corners.offset[j]);
        const Float4 perCorner[10] = {corner.x,       corner.y,       corner.z, corners.normal[j].x, corners.normal[j].y, corners.normal[j].z,
                                      uvs.u[j], uvs.v[j], next.u[j], next.v[j]};
        for (int c = 0; c < 10; ++c)
        {
            float value[4];
            simd::Store(value, perCorner[c]);
            for (int i = 0; i < 4; ++i)
                values.corner[i][j][c] = value[i];
        }
    }
}

// The default layout of one particle whose UVs flip at random: each corner
// takes the UV of the corner the flip table names.
KESTU_FORCE_INLINE inline void WriteFlippedDefaultLayout(uint8_t*& out, const float (&corner)[4][10], uint32_t p, ColorRGBA32 color,
                                                         const ParticleSheetState& sheet, const ParticleBuffer& particles)
{
    // The flips depend only on the seed and the sheet's thresholds, so a particle keeps its choice
    // from frame to frame. Particles without a stored seed use 0 and all flip alike.
    const uint32_t seed = p < particles.randomSeed.size() ? particles.randomSeed[p] : 0u;
    const bool flipV = sheet.flipV > ParticleStreamRandom(seed + kFlipSeedV);
    const bool flipU = sheet.flipU > ParticleStreamRandom(seed + kFlipSeedU);
    // U counts 1 and V counts 2. With only U flipped the row is 1, 0, 3, 2: corner 0 takes corner
    // 1's UV, swapping left and right.
    const uint8_t* flip = kFlipTables[(flipU ? 1 : 0) + (flipV ? 2 : 0)];
    for (int j = 0; j < 4; ++j)
    {
        const float* v = corner[j];
        ParticleVertex vertex;
        vertex.position = Vector3f(v[0], v[1], v[2]);
        vertex.normal = Vector3f(v[3], v[4], v[5]);
        vertex.color = color;
        // Only the UVs go through the table. Position and normal stay with their corner, so the
        // picture is mirrored but the quad is not.
        vertex.u = corner[flip[j]][6];
        vertex.v = corner[flip[j]][7];
        std::memcpy(out, &vertex, sizeof(vertex));
        out += sizeof(vertex);
    }
}

// A custom layout's four vertices of one particle: its staged record with
// the corner slots patched. Corner j keeps its own UVs: the random flip
// belongs to the default layout.
KESTU_FORCE_INLINE inline void WriteCustomLayout(uint8_t*& out, const float (&corner)[4][10], const float (&particle)[7], uint32_t p, ColorRGBA32 color,
                                                 const ParticleStreamSlots& slots, const uint8_t* staging, size_t packedBytes)
{
    // Staged records are ordered by particle index, whatever the drawing order. Each slot points
    // at its field in the first record, so adding the same offset reaches that field in this
    // particle's record.
    const size_t at = static_cast<size_t>(p) * packedBytes;
    const uint8_t* record = staging + at;
    if (slots[kParticleStreamCenter])
        std::memcpy(slots[kParticleStreamCenter] + at, particle, 12);
    if (slots[kParticleStreamVelocity])
        std::memcpy(slots[kParticleStreamVelocity] + at, particle + 3, 12);
    if (slots[kParticleStreamSpeed])
        std::memcpy(slots[kParticleStreamSpeed] + at, particle + 6, 4);
    float tangent[4] = {0.0f, 0.0f, 0.0f, -1.0f};
    if (slots[kParticleStreamTangent])
    {
        // Along the top edge, from corner 0 to corner 1.
        const float dx = corner[1][0] - corner[0][0], dy = corner[1][1] - corner[0][1], dz = corner[1][2] - corner[0][2];
        const float lengthSquared = dx * dx + dy * dy + dz * dz;
        // If corners 0 and 1 coincide, as for a dead particle, the tangent's direction is zero
        // instead of the result of a division by zero.
        const float inverse = lengthSquared > kTinySquaredLength ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        tangent[0] = dx * inverse, tangent[1] = dy * inverse, tangent[2] = dz * inverse;
    }
    for (int j = 0; j < 4; ++j)
    {
        const float* v = corner[j];
        // The slots point into the staged record, so each corner rewrites
        // them before the record is copied.
        if (slots[kParticleStreamUV0])
            std::memcpy(slots[kParticleStreamUV0] + at, v + 6, 8);
        if (slots[kParticleStreamUV1])
            std::memcpy(slots[kParticleStreamUV1] + at, v + 8, 8);
        if (slots[kParticleStreamCornerIndex])
        {
            const float cornerIndex = static_cast<float>(j);
            std::memcpy(slots[kParticleStreamCornerIndex] + at, &cornerIndex, 4);
        }
        // The vertex order is position, normal, colour, staged record, tangent. The record is
        // copied after its corner fields are patched; copying it earlier would give this corner
        // the values of the previous one.
        PutFloats(out, v, 3);
        if (slots[kParticleStreamNormal])
            PutFloats(out, v + 3, 3);
        if (slots[kParticleStreamColor])
        {
            std::memcpy(out, &color, 4);
            out += 4;
        }
        std::memcpy(out, record, packedBytes);
        out += packedBytes;
        if (slots[kParticleStreamTangent])
            PutFloats(out, tangent, 4);
    }
}

template <BillboardShape kShape, BillboardOrientation kOrientation, bool kRotation3D, bool kPivots>
size_t GenerateBillboardVerticesWith(void* output, size_t outputBytes, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                     const ParticleBuffer& particles, const ParticleGeometryScratch& scratch)
{
    const size_t count = particles.Count();
    if (count == 0)
        return 0;
    // Rounds up to whole groups of four: 5 particles become 8 and 8 stay 8. Staging, the size
    // check and the returned count all use the padded number, because the loop writes full groups.
    const size_t padded = (count + 3) & ~size_t(3);
    const bool custom = job.useCustomVertexStreams;
    const size_t packedBytes = job.packedStreamBytes;
    ParticleStagingArea staging(custom ? padded * packedBytes : 0);
    ParticleStreamSlots slots = {};
    // Fills the staged records and the slots. CustomVertexBytes and the loop both read the slots,
    // so this has to happen first.
    if (custom)
        WriteParticleVertexStreams(staging.Data(), packedBytes, kRotation3D, job, particles, scratch, slots);
    const size_t vertexBytes = custom ? CustomVertexBytes(slots, packedBytes) : sizeof(ParticleVertex);
    Assert(padded * 4 * vertexBytes <= outputBytes);
    // Tested in addition to the Assert, so a buffer that is too small also yields 0 where asserts
    // do not stop the program. No vertex has been written by then.
    if (padded * 4 * vertexBytes > outputBytes)
        return 0;

    const BillboardRun run = MakeBillboardRun<kShape>(job, sheet, particles, scratch);
    uint8_t* out = static_cast<uint8_t*>(output);
    for (size_t group = 0; group < count; group += 4)
    {
        BillboardLanes lanes = GatherBillboardLanes<kShape, kPivots>(group, count, run, job, sheet, particles, scratch);
        ClampHalfExtents(lanes, job.sizeLimits);
        const BillboardCorners corners = CornerAxes<kShape, kOrientation, kRotation3D, kPivots>(lanes, run, job, particles);
        const CornerUVs uvs = SheetUVs(lanes, run, job);
        const CornerUVs next = NextSheetUVs(lanes, run, job, sheet);
        // The default layout without flips is written straight from the lanes; the other cases
        // need values per particle and go through SplitLanes.
        if (!custom && !run.randomFlip)
        {
            WriteDefaultLayout(out, lanes, corners, uvs, scratch);
            continue;
        }

        Vec4x3 velocity = {simd::Splat(0.0f), simd::Splat(0.0f), simd::Splat(0.0f)};
        // Worked out only when a custom layout has a slot for it; otherwise the zeros are carried
        // along and not written.
        if (custom && (slots[kParticleStreamVelocity] || slots[kParticleStreamSpeed]))
            velocity = VertexVelocity(particles, lanes.index, job.modelMatrix);
        LaneValues values;
        SplitLanes(values, lanes, corners, uvs, next, velocity);
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t p = lanes.index[i];
            if (custom)
                WriteCustomLayout(out, values.corner[i], values.particle[i], p, ParticleColor(scratch, p), slots, staging.Data(), packedBytes);
            else
                WriteFlippedDefaultLayout(out, values.corner[i], p, ParticleColor(scratch, p), sheet, particles);
        }
    }
    // Includes the padding, so 5 particles report 32 vertices.
    return padded * 4;
}

using Generator = size_t (*)(void*, size_t, const ParticleGeometryJobData&, const ParticleSheetState&, const ParticleBuffer&,
                             const ParticleGeometryScratch&);

template <BillboardShape kShape, BillboardOrientation kOrientation = BillboardOrientation::kFixedBasis, bool kRotation3D = false>
Generator WithPivots(bool pivots)
{
    // Turns a run-time flag into a template argument. Both versions are compiled, and the choice
    // is made once per call instead of once per particle.
    return pivots ? &GenerateBillboardVerticesWith<kShape, kOrientation, kRotation3D, true>
                  : &GenerateBillboardVerticesWith<kShape, kOrientation, kRotation3D, false>;
}

template <BillboardOrientation kOrientation>
Generator PlainBillboard(bool rotation3D, bool pivots)
{
    return rotation3D ? WithPivots<BillboardShape::kPlain, kOrientation, true>(pivots) : WithPivots<BillboardShape::kPlain, kOrientation, false>(pivots);
}

Generator PickGenerator(const ParticleGeometryJobData& job, const ParticleSheetState& sheet, bool rotation3D)
{
    // Sheet mode 1 turns pivots on even when the job's pivot is zero, since sprites bring pivots
    // of their own, which are only read in the pivot versions.
    const bool pivots = job.pivot.x != 0.0f || job.pivot.y != 0.0f || job.pivot.z != 0.0f || sheet.mode == 1;
    switch (job.renderMode)
    {
    case kParticleRenderModeBillboard:
        if (job.renderAlignment == kParticleAlignFacing)
            return PlainBillboard<BillboardOrientation::kFacing>(rotation3D, pivots);
        if (job.renderAlignment == kParticleAlignVelocity)
            return PlainBillboard<BillboardOrientation::kVelocity>(rotation3D, pivots);
        // The remaining alignments share this generator; MakeBillboardRun tells local, world and
        // camera apart when it picks the source rotation.
        return PlainBillboard<BillboardOrientation::kFixedBasis>(rotation3D, pivots);
    case kParticleRenderModeStretch:
        // The shapes from here on have no 3D version, so rotation3D is ignored for them.
        return WithPivots<BillboardShape::kStretched>(pivots);
    case kParticleRenderModeHorizontalBillboard:
        return WithPivots<BillboardShape::kHorizontal>(pivots);
    case kParticleRenderModeVerticalBillboard:
        // Without pivots the two flat shapes are the same.
        return pivots ? WithPivots<BillboardShape::kVertical>(true) : WithPivots<BillboardShape::kHorizontal>(false);
    default:
        return nullptr;
    }
}
} // namespace

// Returns the number of vertices written, padding included. The result is 0 when there are no
// particles, when the output is too small for the padded count, and for render modes that are not
// billboards.
size_t GenerateBillboardVertices(void* output, size_t outputBytes, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                 const ParticleBuffer& particles, const ParticleGeometryScratch& scratch)
{
    const Generator generator = PickGenerator(job, sheet, particles.rotation3D);
    return generator ? generator(output, outputBytes, job, sheet, particles, scratch) : 0;
}
