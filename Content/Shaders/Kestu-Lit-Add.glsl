#version 300 es
// The lit shader's additive pass: one more light per pixel, added on top of
// the base pass. Directional lights give their direction in
// _WorldSpaceLightPos0 (w 0), point and spot lights their position (w 1)
// and fall off over their range by _LightPositionRange's w.
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_WorldToObject;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _MainTex_ST;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPosition;
void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
    worldPosition = world.xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightPositionRange;
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPosition;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w;
    highp float distanceSq = dot(toLight, toLight);
    mediump float falloff = 1.0;
#ifndef DIRECTIONAL
    highp float x = distanceSq * _LightPositionRange.w * _LightPositionRange.w;
    falloff = clamp(1.0 - x, 0.0, 1.0) / (1.0 + 25.0 * x);
#endif
    mediump float ndotl = max(0.0, dot(normalize(worldNormal), toLight * inversesqrt(max(distanceSq, 1e-6))));
    lowp vec4 albedo = texture(_MainTex, uv) * _Color;
    fragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * falloff), 0.0);
}
#endif
