#version 300 es
// The lit shader into the G-buffer: albedo, no specular, the normal packed
// into 0..1, and the ambient light of the SH into the light buffer, which
// the lights then add to (exp2-encoded unless KESTU_HDR_ON). With PREPASS
// the light pre-pass's two passes instead: the base pass writes the normal
// alone (PREPASS_BASE), the final pass reads the light buffer back
// (PREPASS_FINAL). LIGHTMAP_ON and DYNAMICLIGHTMAP_ON put the baked and the
// real-time GI lightmap (second and third UV sets) in the SH's place.
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
#ifdef LIGHTMAP_ON
in highp vec4 _glesMultiTexCoord1;
uniform highp vec4 kestu_LightmapST;
#endif
#ifdef DYNAMICLIGHTMAP_ON
in highp vec4 _glesMultiTexCoord2;
uniform highp vec4 kestu_DynamicLightmapST;
#endif
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_WorldToObject;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _MainTex_ST;
uniform mediump vec4 kestu_SHAr;
uniform mediump vec4 kestu_SHAg;
uniform mediump vec4 kestu_SHAb;
uniform mediump vec4 kestu_SHBr;
uniform mediump vec4 kestu_SHBg;
uniform mediump vec4 kestu_SHBb;
uniform mediump vec4 kestu_SHC;
out highp vec2 uv;
out highp vec4 lightmapUV;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
out highp vec4 screenPos;

mediump vec3 ShadeSH9(mediump vec4 n)
{
    mediump vec3 linearPart = vec3(dot(kestu_SHAr, n), dot(kestu_SHAg, n), dot(kestu_SHAb, n));
    mediump vec4 q = n.xyzz * n.yzzx;
    mediump vec3 quadratic = vec3(dot(kestu_SHBr, q), dot(kestu_SHBg, q), dot(kestu_SHBb, q));
    return max(linearPart + quadratic + kestu_SHC.rgb * (n.x * n.x - n.y * n.y), vec3(0.0));
}

// The ambient probe is linear; the game's colours are gamma values.
mediump vec3 LinearToGamma(mediump vec3 c)
{
    return max(1.055 * pow(max(c, vec3(0.0)), vec3(0.416666667)) - 0.055, vec3(0.0));
}

void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
    lightmapUV = vec4(0.0);
#ifdef LIGHTMAP_ON
    lightmapUV.xy = _glesMultiTexCoord1.xy * kestu_LightmapST.xy + kestu_LightmapST.zw;
#endif
#ifdef DYNAMICLIGHTMAP_ON
    lightmapUV.zw = _glesMultiTexCoord2.xy * kestu_DynamicLightmapST.xy + kestu_DynamicLightmapST.zw;
#endif
#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)
    ambient = vec3(0.0);
#else
    ambient = LinearToGamma(ShadeSH9(vec4(worldNormal, 1.0)));
#endif
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
#ifdef LIGHTMAP_ON
uniform mediump sampler2D kestu_Lightmap;
uniform mediump vec4 kestu_Lightmap_HDR;
#endif
#ifdef DYNAMICLIGHTMAP_ON
uniform mediump sampler2D kestu_DynamicLightmap;
uniform mediump vec4 kestu_DynamicLightmap_HDR;
#endif
in highp vec2 uv;
in highp vec4 lightmapUV;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
in highp vec4 screenPos;

// A lightmap texel by its decode vector: x * a^y * rgb (RGBM with x its
// range; RGB9e5 and plain colours with x = 1 and the alpha of 1 they sample).
mediump vec3 DecodeLightmap(mediump vec4 texel, mediump vec4 decode)
{
    return decode.x * pow(texel.a, decode.y) * texel.rgb;
}

// The SH's ambient, or the lightmaps' light in its place.
mediump vec3 IndirectLight()
{
    mediump vec3 light = ambient;
#ifdef LIGHTMAP_ON
    light += DecodeLightmap(texture(kestu_Lightmap, lightmapUV.xy), kestu_Lightmap_HDR);
#endif
#ifdef DYNAMICLIGHTMAP_ON
    light += DecodeLightmap(texture(kestu_DynamicLightmap, lightmapUV.zw), kestu_DynamicLightmap_HDR);
#endif
    return light;
}
#if defined(PREPASS_BASE)
layout(location = 0) out lowp vec4 normalsSpec;
void main()
{
    normalsSpec = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#elif defined(PREPASS_FINAL)
uniform highp sampler2D _LightBuffer;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    lowp vec4 albedo = texture(_MainTex, uv) * _Color;
    highp vec4 light = texture(_LightBuffer, screenPos.xy / screenPos.w);
#ifndef KESTU_HDR_ON
    light = -log2(max(light, vec4(1e-4)));
#endif
    fragColor = vec4(albedo.rgb * (light.rgb + IndirectLight()), albedo.a);
}
#else
layout(location = 0) out lowp vec4 gbuffer0;
layout(location = 1) out lowp vec4 gbuffer1;
layout(location = 2) out mediump vec4 gbuffer2;
layout(location = 3) out mediump vec4 gbuffer3;
void main()
{
    lowp vec4 albedo = texture(_MainTex, uv) * _Color;
    gbuffer0 = vec4(albedo.rgb, 1.0);
    gbuffer1 = vec4(0.0);
    gbuffer2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    mediump vec3 emission = albedo.rgb * IndirectLight();
#ifdef KESTU_HDR_ON
    gbuffer3 = vec4(emission, 1.0);
#else
    gbuffer3 = vec4(exp2(-emission), 1.0);
#endif
}
#endif
#endif
