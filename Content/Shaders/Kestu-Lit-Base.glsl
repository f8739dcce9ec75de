#version 300 es
// The lit shader's base pass: the main directional light per pixel, the
// ambient and probe light from the SH coefficients, and with VERTEXLIGHT_ON
// up to four point lights per vertex. The main light's shadows come from its
// shadow map (SHADOWS_DEPTH, four taps with SHADOWS_SOFT) or from the
// screen-space mask collected from it (SHADOWS_SCREEN). With LIGHTMAP_ON
// (the baked lightmap through the second UV set) or DYNAMICLIGHTMAP_ON (the
// real-time GI lightmap through the third) the lightmaps take the SH's place
// as the indirect light.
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
#ifdef VERTEXLIGHT_ON
uniform highp vec4 kestu_4LightPosX0;
uniform highp vec4 kestu_4LightPosY0;
uniform highp vec4 kestu_4LightPosZ0;
uniform mediump vec4 kestu_4LightAtten0;
uniform mediump vec4 kestu_LightColor0;
uniform mediump vec4 kestu_LightColor1;
uniform mediump vec4 kestu_LightColor2;
uniform mediump vec4 kestu_LightColor3;
#endif
#ifdef SHADOWS_DEPTH
uniform highp mat4 kestu_WorldToShadow0;
out highp vec4 shadowCoord;
#endif
#ifdef SHADOWS_SCREEN
out highp vec4 screenPos;
#endif
// A software rasteriser stores, and sets up for each triangle, every varying
// as a whole vector of four: the texture coordinates ride in the fourth
// components of the normal and the ambient light, and only the lightmapped
// variants carry lightmap coordinates.
#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)
out highp vec4 lightmapUV;
#endif
out highp vec4 normalAndU;
out highp vec4 ambientAndV;
highp vec2 uv;
mediump vec3 worldNormal;
mediump vec3 ambient;

mediump vec3 ShadeSH9(mediump vec4 n)
{
    mediump vec3 linearPart = vec3(dot(kestu_SHAr, n), dot(kestu_SHAg, n), dot(kestu_SHAb, n));
    mediump vec4 q = n.xyzz * n.yzzx;
    mediump vec3 quadratic = vec3(dot(kestu_SHBr, q), dot(kestu_SHBg, q), dot(kestu_SHBb, q));
    return max(linearPart + quadratic + kestu_SHC.rgb * (n.x * n.x - n.y * n.y), vec3(0.0));
}

// The ambient probe is kept in linear space whatever the colour space; the
// game's data is built for the gamma colour space (every other colour here is
// a gamma value), so the probe's light is brought to gamma before it is added.
// The curve 1.055 c^(1/2.4) - 0.055 is fitted by c^(1/2), c^(1/4) and c^(1/8)
// from three square roots, within half an 8-bit step over [0, 2]: software
// rasterisers run square roots on whole vectors, but pow once per lane.
mediump vec3 LinearToGamma(mediump vec3 c)
{
    mediump vec3 s1 = sqrt(max(c, vec3(0.0)));
    mediump vec3 s2 = sqrt(s1);
    mediump vec3 s3 = sqrt(s2);
    return max(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, vec3(0.0));
}

void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
#ifdef SHADOWS_DEPTH
    shadowCoord = kestu_WorldToShadow0 * world;
#endif
#ifdef SHADOWS_SCREEN
    screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
#endif
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)
    lightmapUV = vec4(0.0);
#endif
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
#ifdef VERTEXLIGHT_ON
    highp vec4 dx = kestu_4LightPosX0 - world.x;
    highp vec4 dy = kestu_4LightPosY0 - world.y;
    highp vec4 dz = kestu_4LightPosZ0 - world.z;
    highp vec4 lengthSq = max(dx * dx + dy * dy + dz * dz, vec4(1e-6));
    mediump vec4 ndotl = max(vec4(0.0), (dx * worldNormal.x + dy * worldNormal.y + dz * worldNormal.z) * inversesqrt(lengthSq));
    mediump vec4 diffuse = ndotl / (1.0 + lengthSq * kestu_4LightAtten0);
    ambient += kestu_LightColor0.rgb * diffuse.x + kestu_LightColor1.rgb * diffuse.y + kestu_LightColor2.rgb * diffuse.z +
               kestu_LightColor3.rgb * diffuse.w;
#endif
    normalAndU = vec4(worldNormal, uv.x);
    ambientAndV = vec4(ambient, uv.y);
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 _LightShadowData;
#ifdef SHADOWS_DEPTH
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
in highp vec4 shadowCoord;
#endif
#ifdef SHADOWS_SCREEN
uniform lowp sampler2D _ShadowMapTexture;
in highp vec4 screenPos;
#endif
#ifdef LIGHTMAP_ON
uniform mediump sampler2D kestu_Lightmap;
uniform mediump vec4 kestu_Lightmap_HDR;
#endif
#ifdef DYNAMICLIGHTMAP_ON
uniform mediump sampler2D kestu_DynamicLightmap;
uniform mediump vec4 kestu_DynamicLightmap_HDR;
#endif
#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)
in highp vec4 lightmapUV;
#endif
in highp vec4 normalAndU;
in highp vec4 ambientAndV;
layout(location = 0) out lowp vec4 fragColor;

// A lightmap texel by its decode vector: x * a^y * rgb, which reads RGBM
// (x its range) and, with x = 1 and the alpha of 1 that a texture without
// alpha samples, RGB9e5 and plain colours as they stand.
mediump vec3 DecodeLightmap(mediump vec4 texel, mediump vec4 decode)
{
    return decode.x * pow(texel.a, decode.y) * texel.rgb;
}

// The baked and real-time lightmaps' light at the pixel; none without them.
mediump vec3 LightmapLight()
{
    mediump vec3 light = vec3(0.0);
#ifdef LIGHTMAP_ON
    light += DecodeLightmap(texture(kestu_Lightmap, lightmapUV.xy), kestu_Lightmap_HDR);
#endif
#ifdef DYNAMICLIGHTMAP_ON
    light += DecodeLightmap(texture(kestu_DynamicLightmap, lightmapUV.zw), kestu_DynamicLightmap_HDR);
#endif
    return light;
}

// 1 lit, down to the light's shadow strength in shadow.
mediump float MainLightShadow()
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
#elif defined(SHADOWS_SCREEN)
    return texture(_ShadowMapTexture, screenPos.xy / screenPos.w).r;
#else
    return 1.0;
#endif
}

void main()
{
    lowp vec4 albedo = texture(_MainTex, vec2(normalAndU.w, ambientAndV.w)) * _Color;
    mediump float ndotl = max(0.0, dot(normalize(normalAndU.xyz), _WorldSpaceLightPos0.xyz));
    fragColor = vec4(albedo.rgb * (_LightColor0.rgb * ndotl * MainLightShadow() + ambientAndV.rgb + LightmapLight()), albedo.a);
}
#endif
