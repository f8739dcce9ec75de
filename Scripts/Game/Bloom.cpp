/*
 * Adds a bloom to the rendered image through a chain of blits between temporary textures. The
 * source is prefiltered, halved level by level, then built up again with the down texture of each
 * size bound as the base, and at last composited with the source into the destination. The two
 * arrays hold textures only while one image is drawn. The material has a longer life: OnEnable
 * makes it, each image uses it and OnDisable destroys it. Settings are read anew for each image,
 * so a change shows in the next one.
 */
#include "Scripts/Game/Bloom.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Materials.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RenderTextures.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameLiterals.h"

using namespace KestuEngine;

namespace
{
// Render-texture formats: the default high-dynamic-range one and the default.
constexpr int32_t kFormatDefaultHDR = 9;
constexpr int32_t kFormatDefault = 7;
// HideFlags.DontSave: neither saved nor unloaded with the scene.
constexpr int32_t kHideFlagsDontSave = 52;

// The shader's passes.
enum BloomPass : int32_t
{
    // These are the pass indexes handed to Graphics_Blit, so they have to match the order of the
    // passes in the shader.
    kPassPrefilter = 0,
    kPassPrefilterAntiFlicker = 1,
    kPassFirstDown = 2,
    kPassFirstDownAntiFlicker = 3,
    kPassDown = 4,
    kPassUpLow = 5,
    kPassUpHigh = 6,
    kPassCompositeLow = 7,
    kPassCompositeHigh = 8,
};

void Bloom_ctor(Bloom_t* self)
{
    VURDEL_METHOD_FRAME(Bloom_ctor);
    self->thresholdGamma = 0.8f;
    self->softKnee = 0.5f;
    self->radius = 2.5f;
    self->intensity = 0.8f;
    self->highQuality = true;
    self->antiFlicker = true;
    // One slot for each possible level. The level count is clamped to the same constant, so the
    // loops cannot run past the arrays.
    self->blurDown = vurdel::NewArray(vurdel::ClassOf<RenderTexture_t>(), kBloomMaxLevels);
    self->blurUp = vurdel::NewArray(vurdel::ClassOf<RenderTexture_t>(), kBloomMaxLevels);
}

float Bloom_get_softKnee(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_softKnee); return self->softKnee; }
void Bloom_set_softKnee(Bloom_t* self, float value) { VURDEL_METHOD_FRAME(Bloom_set_softKnee); self->softKnee = value; }
float Bloom_get_radius(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_radius); return self->radius; }
void Bloom_set_radius(Bloom_t* self, float value) { VURDEL_METHOD_FRAME(Bloom_set_radius); self->radius = value; }
void Bloom_set_intensity(Bloom_t* self, float value) { VURDEL_METHOD_FRAME(Bloom_set_intensity); self->intensity = value; }
bool Bloom_get_highQuality(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_highQuality); return self->highQuality; }
void Bloom_set_highQuality(Bloom_t* self, bool value) { VURDEL_METHOD_FRAME(Bloom_set_highQuality); self->highQuality = value; }
bool Bloom_get_antiFlicker(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_antiFlicker); return self->antiFlicker; }
void Bloom_set_antiFlicker(Bloom_t* self, bool value) { VURDEL_METHOD_FRAME(Bloom_set_antiFlicker); self->antiFlicker = value; }

// Returns the slot itself and not a copy, which lets the cleanup clear it by assignment.
vurdel::Ref<RenderTexture_t>& Slot(VurdelArray* slots, int32_t level) { return vurdel::ArrayAt<RenderTexture_t*>(slots, level); }

// Each texture taken here is handed back at the end of OnRenderImage.
RenderTexture_t* Temporary(int32_t width, int32_t height, int32_t format) { return RenderTexture_GetTemporary4(width, height, 0, format); }
}

// Negative values are stored as given and clamped only on reading, here and for the intensity, so
// the shader does not receive them.
float Bloom_get_thresholdGamma(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_thresholdGamma); return Mathf_Max(self->thresholdGamma, 0.0f); }
// The linear threshold is not stored: it is converted from the gamma value on reading, and its
// setter converts back.
float Bloom_get_thresholdLinear(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_thresholdLinear); return Mathf_GammaToLinearSpace(Bloom_get_thresholdGamma(self)); }
void Bloom_set_thresholdLinear(Bloom_t* self, float value) { VURDEL_METHOD_FRAME(Bloom_set_thresholdLinear); self->thresholdGamma = Mathf_LinearToGammaSpace(value); }
float Bloom_get_intensity(Bloom_t* self) { VURDEL_METHOD_FRAME(Bloom_get_intensity); return Mathf_Max(self->intensity, 0.0f); }

void Bloom_OnEnable(Bloom_t* self)
{
    VURDEL_METHOD_FRAME(Bloom_OnEnable);
    // An assigned shader wins over the lookup by name. A shader found by name goes into the
    // material only, and the field stays as it was.
    Shader_t* shader = Object_op_Implicit(self->shader) ? self->shader.Get() : Shader_Find(Literal(GameLiteral::BloomShaderName));
    auto* material = static_cast<Material_t*>(vurdel::NewObject(vurdel::ClassOf<Material_t>()));
    Material_ctorShader(material, shader);
    self->material = material;
    // With this flag a scene change does not clear the material away, so OnDisable has to destroy
    // it, or each enabling would leave one behind.
    Object_set_hideFlags(material, kHideFlagsDontSave);
}

void Bloom_OnDisable(Bloom_t* self)
{
    VURDEL_METHOD_FRAME(Bloom_OnDisable);
    Object_DestroyImmediate1(self->material);
}

void Bloom_OnRenderImage(Bloom_t* self, RenderTexture_t* source, RenderTexture_t* destination)
{
    VURDEL_METHOD_FRAME(Bloom_OnRenderImage);
    const int32_t format = Application_get_platform() == 0 ? kFormatDefaultHDR : kFormatDefault;
    int32_t width = RenderTexture_get_width(source);
    int32_t height = RenderTexture_get_height(source);
    if (!self->highQuality)
    {
        width /= 2;
        height /= 2;
    }

    // Each doubling of the height, or each whole unit of radius, adds one level. Height 1080 with
    // radius 2.5 gives 10.08 + 2.5 - 8 = 4.58, so 4 levels; at half size, 540 gives 3.58, so 3.
    const float logHeight = Mathf_Log(static_cast<float>(height), 2.0f) + self->radius - 8.0f;
    const auto logHeightInt = static_cast<int32_t>(logHeight);
    // Small images can give 0 or less; the lower limit still leaves one level to blur.
    const int32_t iterations = Mathf_ClampInt(logHeightInt, 1, kBloomMaxLevels);

    vurdel::Ref<Material_t> material = self->material;
    const float threshold = Bloom_get_thresholdLinear(self);
    Material_SetFloat(material, Literal(GameLiteral::BloomThresholdProperty), threshold);
    // The small addend keeps the knee above zero when the threshold or the soft knee is 0, since
    // the curve divides by it. Threshold 0.6 with soft knee 0.5 gives a knee of 0.3 and a curve of
    // about (0.3, 0.6, 0.83).
    const float knee = threshold * self->softKnee + 1e-5f;
    Material_SetVector(material, Literal(GameLiteral::BloomCurveProperty), Vector4_t{threshold - knee, knee * 2.0f, 0.25f / knee, 0.0f});
    Material_SetFloat(material, Literal(GameLiteral::BloomPrefilterOffsetProperty), !self->highQuality && self->antiFlicker ? -0.5f : 0.0f);
    // Passes on the fraction that the cast dropped, so the blur widens smoothly between whole
    // level counts: 4.58 gives 0.5 + 0.58 = 1.08.
    Material_SetFloat(material, Literal(GameLiteral::BloomSampleScaleProperty), 0.5f + logHeight - static_cast<float>(logHeightInt));
    Material_SetFloat(material, Literal(GameLiteral::BloomIntensityProperty), Bloom_get_intensity(self));

    RenderTexture_t* prefiltered = Temporary(width, height, format);
    Graphics_Blit(source, prefiltered, material, self->antiFlicker ? kPassPrefilterAntiFlicker : kPassPrefilter);

    RenderTexture_t* last = prefiltered;
    for (int32_t level = 0; level < iterations; ++level)
    {
        // Halved with integer division from the texture before: a prefiltered height of 1080 gives
        // 540, 270, 135 and 67.
        RenderTexture_t* down = Temporary(RenderTexture_get_width(last) / 2, RenderTexture_get_height(last) / 2, format);
        vurdel::ArraySetReference(self->blurDown, level, down);
        // The anti-flicker setting matters for the first halving only; deeper levels share one
        // pass.
        const int32_t pass = level > 0 ? kPassDown : self->antiFlicker ? kPassFirstDownAntiFlicker : kPassFirstDown;
        Graphics_Blit(last, down, material, pass);
        last = down;
    }

    VurdelString* baseTexture = Literal(GameLiteral::BloomBaseTextureProperty);
    // Starts one level above the smallest, which is already in last. With 4 levels it runs for 2,
    // 1 and 0; with 1 level it does not run, and the composite takes the single down texture.
    for (int32_t level = iterations - 2; level >= 0; --level)
    {
        RenderTexture_t* base = Slot(self->blurDown, level);
        Material_SetTexture(material, baseTexture, base);
        // Sized from the stored down texture and not by doubling, because halving loses odd
        // pixels: 67 doubled is 134, but the level above is 135.
        RenderTexture_t* up = Temporary(RenderTexture_get_width(base), RenderTexture_get_height(base), format);
        vurdel::ArraySetReference(self->blurUp, level, up);
        Graphics_Blit(last, up, material, self->highQuality ? kPassUpHigh : kPassUpLow);
        last = up;
    }

    // The same property held a down texture during the build-up; the composite needs the untouched
    // source there.
    Material_SetTexture(material, baseTexture, source);
    Graphics_Blit(last, destination, material, self->highQuality ? kPassCompositeHigh : kPassCompositeLow);

    // Runs only after the last blit, which still reads one of these textures. All slots are
    // visited and empty ones skipped, as blurUp has no entry at the deepest level used. Clearing
    // them keeps a later image with fewer levels from releasing an old texture again.
    for (int32_t level = 0; level < kBloomMaxLevels; ++level)
    {
        if (Object_op_Inequality(Slot(self->blurDown, level), nullptr))
            RenderTexture_ReleaseTemporary(Slot(self->blurDown, level));
        if (Object_op_Inequality(Slot(self->blurUp, level), nullptr))
            RenderTexture_ReleaseTemporary(Slot(self->blurUp, level));
        Slot(self->blurDown, level) = nullptr;
        Slot(self->blurUp, level) = nullptr;
    }
    // The prefiltered texture is in neither array, so it needs a release of its own.
    RenderTexture_ReleaseTemporary(prefiltered);
}

VURDEL_CLASS(Bloom_t, "Assembly - Game.dll", "public class Bloom : KestuEngine.VurdelBehaviour")
{
    VURDEL_FIELD("[KestuEngine.SerializeField] [KestuEngine.Tooltip(\"Filters out pixels under this level of brightness.\")] private float thresholdGamma",
                 thresholdGamma);
    VURDEL_FIELD("[KestuEngine.SerializeField] [KestuEngine.ValueRange(0, 1)] "
                 "[KestuEngine.Tooltip(\"Makes transition between under/over-threshold gradual.\")] private float softKnee",
                 softKnee);
    // The attribute's range is not enforced by set_radius, which stores any value; the clamp on
    // the level count is what bounds the work.
    VURDEL_FIELD("[KestuEngine.SerializeField] [KestuEngine.ValueRange(1, 7)] "
                 "[KestuEngine.Tooltip(\"Changes extent of veiling effects\\nin a screen resolution-independent fashion.\")] private float radius",
                 radius);
    VURDEL_FIELD("[KestuEngine.SerializeField] [KestuEngine.Tooltip(\"Blend factor of the result image.\")] private float intensity", intensity);
    VURDEL_FIELD("[KestuEngine.SerializeField] [KestuEngine.Tooltip(\"Controls filter quality and buffer resolution.\")] private bool highQuality",
                 highQuality);
    VURDEL_FIELD("[KestuEngine.SerializeField] [KestuEngine.Tooltip(\"Reduces flashing noise with an additional filter.\")] private bool antiFlicker",
                 antiFlicker);
    VURDEL_FIELD("[KestuEngine.SerializeField] private KestuEngine.Shader shader", shader);
    // Unlike the settings above, this and the two arrays carry no serialize attribute: OnEnable
    // and the constructor make them at run time.
    VURDEL_FIELD("private KestuEngine.Material material", material);
    VURDEL_FIELD("private KestuEngine.RenderTexture[] blurDown", blurDown);
    VURDEL_FIELD("private KestuEngine.RenderTexture[] blurUp", blurUp);
    VURDEL_METHOD("public .ctor()", Bloom_ctor);
    VURDEL_METHOD("public float get_thresholdGamma()", Bloom_get_thresholdGamma);
    VURDEL_METHOD("public float get_thresholdLinear()", Bloom_get_thresholdLinear);
    VURDEL_METHOD("public void set_thresholdLinear(float value)", Bloom_set_thresholdLinear);
    VURDEL_METHOD("public float get_softKnee()", Bloom_get_softKnee);
    VURDEL_METHOD("public void set_softKnee(float value)", Bloom_set_softKnee);
    VURDEL_METHOD("public float get_radius()", Bloom_get_radius);
    VURDEL_METHOD("public void set_radius(float value)", Bloom_set_radius);
    VURDEL_METHOD("public float get_intensity()", Bloom_get_intensity);
    VURDEL_METHOD("public void set_intensity(float value)", Bloom_set_intensity);
    VURDEL_METHOD("public bool get_highQuality()", Bloom_get_highQuality);
    VURDEL_METHOD("public void set_highQuality(bool value)", Bloom_set_highQuality);
    VURDEL_METHOD("public bool get_antiFlicker()", Bloom_get_antiFlicker);
    VURDEL_METHOD("public void set_antiFlicker(bool value)", Bloom_set_antiFlicker);
    VURDEL_METHOD("private void OnEnable()", Bloom_OnEnable);
    VURDEL_METHOD("private void OnDisable()", Bloom_OnDisable);
    VURDEL_METHOD("private void OnRenderImage(KestuEngine.RenderTexture source, KestuEngine.RenderTexture destination)", Bloom_OnRenderImage);
}
