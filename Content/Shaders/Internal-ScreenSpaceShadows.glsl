#version 300 es
// Collects a directional light's cascaded shadow map into a screen-space
// mask: each pixel's world position from the camera depth (along the
// corner ray of texture coordinate 1, or through the inverse projection with
// FORCE_INV_PROJECTION where the projection is not affine), its cascade from
// the split spheres or the split distances, and the map's depth comparison
// there (four taps with PCF_SOFT). The mask holds the light's shadowing in r.
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
in highp vec4 _glesMultiTexCoord1;
uniform highp mat4 kestu_MatrixVP;
out highp vec2 uv;
out highp vec3 ray;
void main()
{
    gl_Position = kestu_MatrixVP * vec4(_glesVertex.xyz, 1.0);
    uv = _glesMultiTexCoord0.xy;
    ray = _glesMultiTexCoord1.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 kestu_CameraToWorld;
uniform highp mat4 kestu_CameraInvProjection;
uniform highp mat4 kestu_WorldToShadow[4];
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 kestu_ShadowSplitSpheres[4];
uniform highp vec4 kestu_ShadowSplitSqRadii;
uniform mediump vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
in highp vec2 uv;
in highp vec3 ray;
layout(location = 0) out lowp vec4 fragColor;

// The view-space position (z away from the camera) of the pixel.
highp vec3 ViewPosition()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
#ifdef FORCE_INV_PROJECTION
    highp vec4 clip = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    highp vec4 view = kestu_CameraInvProjection * clip;
    return vec3(view.xy, -view.z) / view.w;
#else
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    return ray * linear01;
#endif
}

int Cascade(highp vec3 world, highp float viewDepth)
{
    for (int i = 0; i < 4; ++i)
    {
        highp vec3 d = world - kestu_ShadowSplitSpheres[i].xyz;
        if (dot(d, d) < kestu_ShadowSplitSqRadii[i])
            return i;
    }
    if (viewDepth < _LightSplitsFar.x) return 0;
    if (viewDepth < _LightSplitsFar.y) return 1;
    if (viewDepth < _LightSplitsFar.z) return 2;
    return 3;
}

void main()
{
    highp vec3 view = ViewPosition();
    highp vec4 world = kestu_CameraToWorld * vec4(view.xy, -view.z, 1.0);
    highp vec4 coord = kestu_WorldToShadow[Cascade(world.xyz, view.z)] * world;
    highp vec3 c = coord.xyz / coord.w;
#ifdef PCF_SOFT
    mediump float lit = 0.25 * (texture(_ShadowMapTexture, c + _ShadowOffsets0.xyz) + texture(_ShadowMapTexture, c + _ShadowOffsets1.xyz) +
                                texture(_ShadowMapTexture, c + _ShadowOffsets2.xyz) + texture(_ShadowMapTexture, c + _ShadowOffsets3.xyz));
#else
    mediump float lit = texture(_ShadowMapTexture, c);
#endif
    fragColor = vec4(mix(_LightShadowData.x, 1.0, lit), 1.0, 1.0, 1.0);
}
#endif
