/*
 * Builds the mesh of a partly filled image from its fill fraction, shape, start and direction.
 * Image_BuildFillMesh computes the draw rect and UV rect, lets CutLinear shorten both for a linear
 * fill, and writes their corners into two static arrays shared by all images. Sweeps then cut
 * those arrays in place, with SweepCut working on positions and UVs alike so that the picture is
 * cropped, not squeezed. Halves and quarters refill the arrays through SetPart before each cut,
 * because the previous cut moved the corners. EmitCorners copies the result into the vertex
 * helper, so the arrays are free again afterwards.
 */
#include <utility>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ImageMeshes.h"

// The filled mesh: a linear fill cuts the quad along one axis; a sweep cuts
// one quad (90 degrees), two halves (180) or four quarters (360) along the
// line turning about a corner of each part. Corner arrays run bottom left,
// top left, top right, bottom right; an index outside them (a bad fill start)
// raises System.IndexOutOfRangeException, which fails the image's rebuild.
namespace KestuEngine::UI
{
namespace
{
// Below this a fill, or one part of a sweep, emits no vertices at all.
constexpr float kEmptyFill = 0.001f;
// Above this a part that is not inverted stays whole, without going through the trigonometry.
constexpr float kFullSweep = 0.999f;
constexpr float kQuarterTurn = 1.5707964f;

// The reference points into the array itself, so assigning through it changes the shared corners.
Vector3_t& CornerAt(VurdelArray* corners, int32_t index) { return vurdel::ArrayAt<Vector3_t>(corners, index); }

// The part of the sweep's line through one corner: (c, s) is the direction
// of the cut; the two points on the far sides move onto it.
void SweepCutCorner(VurdelArray* a, float c, float s, bool invert, int32_t corner)
{
    // i0 is the corner the line turns about and i2 the one opposite. For an odd corner i1 lies
    // level with i0, for an even one i1 lies straight above or below it, which is why the two
    // branches mirror each other.
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if (corner % 2 == 1)
    {
        // Dividing by the larger component stretches the direction until it meets a far edge of
        // the box, so the cut ends exactly on the border. Equal components end on the opposite
        // corner.
        if (s > c)
        {
            c /= s;
            s = 1.0f;
            if (invert)
            {
                CornerAt(a, i1).x = Mathf_Lerp(CornerAt(a, i0).x, CornerAt(a, i2).x, c);
                CornerAt(a, i2).x = CornerAt(a, i1).x;
            }
        }
        else if (c > s)
        {
            s /= c;
            c = 1.0f;
            if (!invert)
            {
                CornerAt(a, i2).y = Mathf_Lerp(CornerAt(a, i0).y, CornerAt(a, i2).y, s);
                CornerAt(a, i3).y = CornerAt(a, i2).y;
            }
        }
        else
            c = s = 1.0f;
        // The step above moved i2 on one axis only. This lerp reads the other axis, which still
        // holds the far edge; mixing the axes would cut from an already moved corner.
        if (!invert)
            CornerAt(a, i3).x = Mathf_Lerp(CornerAt(a, i0).x, CornerAt(a, i2).x, c);
        else
            CornerAt(a, i1).y = Mathf_Lerp(CornerAt(a, i0).y, CornerAt(a, i2).y, s);
        return;
    }
    if (c > s)
    {
        s /= c;
        c = 1.0f;
        if (!invert)
        {
            // Example on a unit box, corner 0, a quarter of the sweep: the angle is 22.5 degrees,
            // s / c is 0.414, and corners 1 and 2 both end at (1, 0.414). The quad collapses to
            // the triangle below the line.
            CornerAt(a, i1).y = Mathf_Lerp(CornerAt(a, i0).y, CornerAt(a, i2).y, s);
            CornerAt(a, i2).y = CornerAt(a, i1).y;
        }
    }
    else if (s > c)
    {
        c /= s;
        s = 1.0f;
        if (invert)
        {
            CornerAt(a, i2).x = Mathf_Lerp(CornerAt(a, i0).x, CornerAt(a, i2).x, c);
            CornerAt(a, i3).x = CornerAt(a, i2).x;
        }
    }
    else
        c = s = 1.0f;
    if (invert)
        CornerAt(a, i3).y = Mathf_Lerp(CornerAt(a, i0).y, CornerAt(a, i2).y, s);
    else
        CornerAt(a, i1).x = Mathf_Lerp(CornerAt(a, i0).x, CornerAt(a, i2).x, c);
}

// False when nothing of the part is shown.
bool SweepCut(VurdelArray* positions, VurdelArray* uvs, float fraction, bool clockwise, int32_t corner)
{
    if (fraction < kEmptyFill)
        return false;
    // Not inverted keeps the part between the horizontal edge through the corner and the line;
    // inverted keeps the rest. A clockwise sweep starts from the vertical edge at even corners and
    // from the horizontal one at odd corners, hence the flip.
    bool invert = clockwise;
    if (corner % 2 == 1)
        invert = !invert;
    if (!invert && fraction > kFullSweep)
        return true;
    // An inverted part shrinks the angle as the fraction grows: at 0.25 the line stands at 67.5
    // degrees, and at 1 it lies on the horizontal edge, leaving the corners as they were.
    float angle = Mathf_Clamp01(fraction);
    if (invert)
        angle = 1.0f - angle;
    angle *= kQuarterTurn;
    const float c = Mathf_Cos(angle), s = Mathf_Sin(angle);
    SweepCutCorner(positions, c, s, invert, corner);
    SweepCutCorner(uvs, c, s, invert, corner);
    return true;
}

void EmitCorners(VertexHelper_t* helper, VurdelArray* positions, VurdelArray* uvs, Color32_t color)
{
    // Indices count from the vertices already present, since several parts may be appended to one
    // mesh.
    const int32_t start = VertexHelper_get_vertexCount(helper);
    for (int32_t i = 0; i < 4; ++i)
        VertexHelper_AppendVertex(helper, Vector3_t{CornerAt(positions, i).x, CornerAt(positions, i).y, 0.0f}, color, Vector2_t{CornerAt(uvs, i).x, CornerAt(uvs, i).y});
    VertexHelper_AppendTriangle(helper, start, start + 1, start + 2);
    VertexHelper_AppendTriangle(helper, start + 2, start + 3, start);
}

// The part [fx0, fx1] x [fy0, fy1] of the rect v and of the UV rect t.
void SetPart(VurdelArray* positions, VurdelArray* uvs, const Vector4_t& v, const Vector4_t& t, float fx0, float fx1, float fy0, float fy1)
{
    // Pairs each corner array with its box so both get the same fractions. The box is a reference
    // to the caller's rect and must not outlive this call.
    struct Target
    {
        vurdel::Ref<VurdelArray> corners;
        const Vector4_t& box;
    };
    for (const Target& target : {Target{positions, v}, Target{uvs, t}})
    {
        const float x0 = Mathf_Lerp(target.box.x, target.box.z, fx0), x1 = Mathf_Lerp(target.box.x, target.box.z, fx1);
        const float y0 = Mathf_Lerp(target.box.y, target.box.w, fy0), y1 = Mathf_Lerp(target.box.y, target.box.w, fy1);
        CornerAt(target.corners, 0).x = CornerAt(target.corners, 1).x = x0;
        CornerAt(target.corners, 2).x = CornerAt(target.corners, 3).x = x1;
        CornerAt(target.corners, 0).y = CornerAt(target.corners, 3).y = y0;
        CornerAt(target.corners, 1).y = CornerAt(target.corners, 2).y = y1;
    }
}

void EmitHalves(Image_t* self, VertexHelper_t* helper, VurdelArray* positions, VurdelArray* uvs, const Vector4_t& v, const Vector4_t& t, Color32_t color)
{
    const int32_t start = self->m_FillStart;
    const float fraction = self->m_FillFraction;
    const bool clockwise = self->m_SweepClockwise;
    for (int32_t side = 0; side < 2; ++side)
    {
        // Starts 0 to 3 put the turning point at the middle of the bottom, left, top and right
        // edge. Sides are numbered in clockwise order, so for starts 2 and 3 side 0 is the right
        // or lower half.
        const int32_t even = start > 1 ? 1 : 0;
        const bool first = side == even;
        if (start == 0 || start == 2)
            SetPart(positions, uvs, v, t, first ? 0.0f : 0.5f, first ? 0.5f : 1.0f, 0.0f, 1.0f);
        else
            SetPart(positions, uvs, v, t, 0.0f, 1.0f, first ? 0.5f : 0.0f, first ? 1.0f : 0.5f);
        // Each half takes its share of the doubled fraction. At 0.75 clockwise, side 0 gets 1.5,
        // clamped to 1, and side 1 gets 0.5; counterclockwise the shares swap.
        const float value = clockwise ? fraction * 2.0f - static_cast<float>(side) : fraction * 2.0f - static_cast<float>(1 - side);
        if (SweepCut(positions, uvs, Mathf_Clamp01(value), clockwise, (side + start + 3) % 4))
            EmitCorners(helper, positions, uvs, color);
    }
}

void EmitQuarters(Image_t* self, VertexHelper_t* helper, VurdelArray* positions, VurdelArray* uvs, const Vector4_t& v, const Vector4_t& t, Color32_t color)
{
    const int32_t start = self->m_FillStart;
    const float fraction = self->m_FillFraction;
    const bool clockwise = self->m_SweepClockwise;
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const bool left = corner < 2;
        const bool bottom = corner == 0 || corner == 3;
        SetPart(positions, uvs, v, t, left ? 0.0f : 0.5f, left ? 0.5f : 1.0f, bottom ? 0.0f : 0.5f, bottom ? 0.5f : 1.0f);
        // The quarter's place in the clockwise order; start 0 begins at the bottom with the bottom
        // left quarter. At fraction 0.625 the clockwise values are 2.5, 1.5, 0.5 and -0.5: two
        // whole quarters, one half swept, one dropped.
        const int32_t order = (corner + start) % 4;
        const float value = clockwise ? fraction * 4.0f - static_cast<float>(order) : fraction * 4.0f - static_cast<float>(3 - order);
        // The corner opposite the quarter's own is the one at the centre of the rect, where all
        // four lines turn.
        if (SweepCut(positions, uvs, Mathf_Clamp01(value), clockwise, (corner + 2) % 4))
            EmitCorners(helper, positions, uvs, color);
    }
}

// A linear fill keeps the part of the rect and of the UVs next to its start.
void CutLinear(Image_t* self, Vector4_t& v, Vector4_t& t)
{
    const float fraction = self->m_FillFraction;
    const bool fromFar = self->m_FillStart == 1;
    // Pointers into the caller's rects, so one loop cuts either axis of both.
    float* lows[2] = {&v.x, &t.x};
    float* highs[2] = {&v.z, &t.z};
    if (self->m_FillShape == kLinearY)
    {
        lows[0] = &v.y, lows[1] = &t.y;
        highs[0] = &v.w, highs[1] = &t.w;
    }
    for (int i = 0; i < 2; ++i)
    {
        // For a span from 0 to 200 at fraction 0.25, the far start keeps 150 to 200 and the near
        // one 0 to 50.
        if (fromFar)
            *lows[i] = *highs[i] - (*highs[i] - *lows[i]) * fraction;
        else
            *highs[i] = *lows[i] + (*highs[i] - *lows[i]) * fraction;
    }
}
}

void Image_BuildFillMesh(Image_t* self, VertexHelper_t* helper, bool keepAspect)
{
    // Reset comes before the early return, so an empty fill leaves no earlier geometry behind.
    VertexHelper_Reset(helper);
    if (self->m_FillFraction < kEmptyFill)
        return;
    Vector4_t v = Image_ComputeDrawRect(self, keepAspect);
    Vector4_t t = DataUtility_GetOuterUV(Image_get_shownSprite(self));
    if (self->m_FillShape == kLinearX || self->m_FillShape == kLinearY)
        CutLinear(self, v, t);

    auto& statics = StaticsOf<Image_t>();
    VurdelArray* positions = statics.s_FillCorners;
    VurdelArray* uvs = statics.s_FillCornerUVs;
    for (auto [corners, box] : {std::pair{positions, v}, std::pair{uvs, t}})
    {
        CornerAt(corners, 0) = Vector3_t{box.x, box.y, 0.0f};
        CornerAt(corners, 1) = Vector3_t{box.x, box.w, 0.0f};
        CornerAt(corners, 2) = Vector3_t{box.z, box.w, 0.0f};
        CornerAt(corners, 3) = Vector3_t{box.z, box.y, 0.0f};
    }
    const Color32_t color = ColorToBytes(Graphic_get_color(self));
    const bool sweep = self->m_FillShape == kSweep90 || self->m_FillShape == kSweep180 || self->m_FillShape == kSweep360;
    // A full sweep needs no cut, and a linear fill has already been cut in v and t, so one quad
    // serves both.
    if (self->m_FillFraction >= 1.0f || !sweep)
    {
        EmitCorners(helper, positions, uvs, color);
        return;
    }
    switch (self->m_FillShape)
    {
    case kSweep90:
        // Here the fill start is itself the corner to turn about, and the arrays still hold the
        // whole rect.
        if (SweepCut(positions, uvs, self->m_FillFraction, self->m_SweepClockwise, self->m_FillStart))
            EmitCorners(helper, positions, uvs, color);
        break;
    case kSweep180:
        EmitHalves(self, helper, positions, uvs, v, t, color);
        break;
    default:
        EmitQuarters(self, helper, positions, uvs, v, t, color);
        break;
    }
}
}
