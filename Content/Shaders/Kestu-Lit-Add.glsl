#version 300 es
// The lit shader's additive pass: one more light per pixel, added on top of
// the base pass. Directional lights give their direction in
// _WorldSpaceLightPos0 (w 0), point and spot lights their position (w 1).
// Point and spot lights fall off over their range, and a spot light's cone
// ends where its light-space x and y over w reach 0.5, both read from
// kestu_WorldToLight. A spot light's shadows come from its depth-compare map
// (SHADOWS_DEPTH), a point light's from its cube map of distances to the
// light over the range, packed into 8-bit RGBA (SHADOWS_CUBE); SHADOWS_SOFT
// takes four taps.
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_WorldToObject;
uniform highp mat4 kestu_MatrixVP;
uniform highp mat4 kestu_WorldToLight;
uniform highp vec4 _MainTex_ST;
#ifdef SHADOWS_DEPTH
uniform highp mat4 kestu_WorldToShadow0;
out highp vec4 shadowCoord;
#endif
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPosition;
out highp vec4 lightCoord;
void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
    worldPosition = world.xyz;
    lightCoord = kestu_WorldToLight * world;
#ifdef SHADOWS_DEPTH
    shadowCoord = kestu_WorldToShadow0 * world;
#endif
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform mediump vec4 _LightShadowData;
#endif
#ifdef SHADOWS_DEPTH
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
in highp vec4 shadowCoord;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPosition;
in highp vec4 lightCoord;
layout(location = 0) out lowp vec4 fragColor;

#ifdef SHADOWS_CUBE
// 1 where the stored distance reaches past this point, less a little so
// that a surface does not shadow itself.
mediump float CubeTap(highp vec3 fromLight, highp float reach)
{
    highp float stored = dot(texture(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return stored < reach * 0.97 ? 0.0 : 1.0;
}
#endif

// 1 lit, down to the light's shadow strength in shadow.
mediump float LightShadow()
{
#if defined(SHADOWS_DEPTH)
    highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
#ifdef SHADOWS_SOFT
    mediump float lit = 0.25 * (texture(_ShadowMapTexture, coord + _ShadowOffsets0.xyz) + texture(_ShadowMapTexture, coord + _ShadowOffsets1.xyz) +
                                texture(_ShadowMapTexture, coord + _ShadowOffsets2.xyz) + texture(_ShadowMapTexture, coord + _ShadowOffsets3.xyz));
#else
    mediump float lit = texture(_ShadowMapTexture, coord);
#endif
    return mix(_LightShadowData.x, 1.0, lit);
#elif defined(SHADOWS_CUBE)
    highp vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    highp float reach = length(fromLight) * _LightPositionRange.w;
#ifdef SHADOWS_SOFT
    highp float spread = length(fromLight) * 0.0078125;
    mediump float lit = 0.25 * (CubeTap(fromLight + vec3(spread, spread, spread), reach) + CubeTap(fromLight + vec3(-spread, -spread, spread), reach) +
                                CubeTap(fromLight + vec3(-spread, spread, -spread), reach) + CubeTap(fromLight + vec3(spread, -spread, -spread), reach));
#else
    mediump float lit = CubeTap(fromLight, reach);
#endif
    return mix(_LightShadowData.x, 1.0, lit);
#else
    return 1.0;
#endif
}

void main()
{
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w;
    highp float distanceSq = dot(toLight, toLight);
    mediump float falloff = 1.0;
#if defined(POINT) || defined(SPOT)
    highp float x = dot(lightCoord.xyz, lightCoord.xyz);
    falloff = clamp(1.0 - x, 0.0, 1.0) / (1.0 + 25.0 * x);
#endif
#ifdef SPOT
    highp float edge = lightCoord.w > 0.0 ? 2.0 * length(lightCoord.xy / lightCoord.w) : 2.0;
    falloff *= clamp((1.0 - edge) * 4.0, 0.0, 1.0);
#endif
    mediump float ndotl = max(0.0, dot(normalize(worldNormal), toLight * inversesqrt(max(distanceSq, 1e-6))));
    lowp vec4 albedo = texture(_MainTex, uv) * _Color;
    fragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * falloff * LightShadow()), 0.0);
}
#endif
