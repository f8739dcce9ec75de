#version 300 es
// The lit shader into the G-buffer: albedo, no specular, the normal packed
// into 0..1, and the ambient light of the SH into the light buffer, which
// the lights then add to (exp2-encoded unless KESTU_HDR_ON). With PREPASS
// the light pre-pass's two passes instead: the base pass writes the normal
// alone (PREPASS_BASE), the final pass reads the light buffer back
// (PREPASS_FINAL).
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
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
    ambient = LinearToGamma(ShadeSH9(vec4(worldNormal, 1.0)));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
in highp vec4 screenPos;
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
    fragColor = vec4(albedo.rgb * (light.rgb + ambient), albedo.a);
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
    mediump vec3 emission = albedo.rgb * ambient;
#ifdef KESTU_HDR_ON
    gbuffer3 = vec4(emission, 1.0);
#else
    gbuffer3 = vec4(exp2(-emission), 1.0);
#endif
}
#endif
#endif
