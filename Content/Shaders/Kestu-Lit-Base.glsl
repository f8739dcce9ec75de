#version 300 es
// The lit shader's base pass: the main directional light per pixel, the
// ambient and probe light from the SH coefficients, and with VERTEXLIGHT_ON
// up to four point lights per vertex.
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
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;

mediump vec3 ShadeSH9(mediump vec4 n)
{
    mediump vec3 linearPart = vec3(dot(kestu_SHAr, n), dot(kestu_SHAg, n), dot(kestu_SHAb, n));
    mediump vec4 q = n.xyzz * n.yzzx;
    mediump vec3 quadratic = vec3(dot(kestu_SHBr, q), dot(kestu_SHBg, q), dot(kestu_SHBb, q));
    return max(linearPart + quadratic + kestu_SHC.rgb * (n.x * n.x - n.y * n.y), vec3(0.0));
}

void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
    ambient = ShadeSH9(vec4(worldNormal, 1.0));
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
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    lowp vec4 albedo = texture(_MainTex, uv) * _Color;
    mediump float ndotl = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    fragColor = vec4(albedo.rgb * (_LightColor0.rgb * ndotl + ambient), albedo.a);
}
#endif
