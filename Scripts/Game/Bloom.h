#pragma once
#include "Scripts/Engine/RenderingObjects.h"

// The camera's bloom image effect: the bright parts of the rendered image,
// blurred down a chain of ever smaller temporary render textures and back
// up, added to the image. The shader's nine passes do the arithmetic; the
// script picks the sizes, the levels, the constants and each blit's pass.
struct Bloom_t : KestuEngine::VurdelBehaviour_t
{
    float thresholdGamma;
    float softKnee;
    float radius;
    float intensity;
    bool highQuality;
    bool antiFlicker;
    vurdel::Ref<KestuEngine::Shader_t> shader;
    vurdel::Ref<KestuEngine::Material_t> material;
    vurdel::Ref<VurdelArray> blurDown;  // RenderTexture[kBloomMaxLevels]
    vurdel::Ref<VurdelArray> blurUp;
};

// Levels of the blur chain at most: the slots of each of the two arrays.
constexpr int32_t kBloomMaxLevels = 16;

float Bloom_get_thresholdGamma(Bloom_t* self);
float Bloom_get_thresholdLinear(Bloom_t* self);
void Bloom_set_thresholdLinear(Bloom_t* self, float value);
float Bloom_get_intensity(Bloom_t* self);
void Bloom_OnEnable(Bloom_t* self);
void Bloom_OnDisable(Bloom_t* self);
void Bloom_OnRenderImage(Bloom_t* self, KestuEngine::RenderTexture_t* source, KestuEngine::RenderTexture_t* destination);
