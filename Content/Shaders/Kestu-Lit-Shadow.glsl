#version 300 es
// The lit shader's shadow caster: depth only, the vertex pushed back along
// the light by the depth bias and in along its normal by the normal bias
// (kestu_LightShadowBias x and z), so lit surfaces do not shadow themselves.
// With SHADOWS_CUBE (a point light's cube map) it writes the distance to the
// light, plus the depth bias, over the light's range (_LightPositionRange),
// packed into the map's four 8-bit channels.
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_WorldToObject;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 kestu_LightShadowBias;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
out highp vec3 fromLight;
#endif
void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
#ifdef SHADOWS_CUBE
    fromLight = world.xyz - _LightPositionRange.xyz;
    gl_Position = kestu_MatrixVP * world;
#else
    if (kestu_LightShadowBias.z != 0.0)
    {
        highp vec3 normal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
        highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w);
        highp float cosine = dot(normal, toLight);
        highp float sine = sqrt(max(0.0, 1.0 - cosine * cosine));
        world.xyz -= normal * (kestu_LightShadowBias.z * sine);
    }
    highp vec4 clip = kestu_MatrixVP * world;
    // Over w, so that a spot light's perspective depth moves by about the
    // same distance near the light as far from it; a sun's w is 1.
    clip.z += clip.w > 0.0 ? clamp(kestu_LightShadowBias.x / clip.w, -1.0, 1.0) : 0.0;
    gl_Position = clip;
#endif
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
uniform highp vec4 kestu_LightShadowBias;
in highp vec3 fromLight;
layout(location = 0) out highp vec4 fragColor;
void main()
{
    // OpenGL ES draws point shadows into 8-bit RGBA: the value in [0, 1)
    // spread over the four channels, 8 bits each.
    highp float value = clamp((length(fromLight) + kestu_LightShadowBias.x) * _LightPositionRange.w, 0.0, 0.999999);
    highp vec4 encoded = fract(value * vec4(1.0, 255.0, 65025.0, 16581375.0));
    fragColor = encoded - encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#else
void main()
{
}
#endif
#endif
