#version 300 es
// The lit shader's vertex-lit pass: up to eight lights per vertex in view
// space, as the vertex-lit rendering path sets them.
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_WorldToObject;
uniform highp mat4 kestu_MatrixV;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _MainTex_ST;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform highp vec4 kestu_LightPosition0;
uniform mediump vec4 kestu_LightColor0;
uniform mediump vec4 kestu_LightAtten0;
uniform highp vec4 kestu_LightPosition1;
uniform mediump vec4 kestu_LightColor1;
uniform mediump vec4 kestu_LightAtten1;
uniform highp vec4 kestu_LightPosition2;
uniform mediump vec4 kestu_LightColor2;
uniform mediump vec4 kestu_LightAtten2;
uniform highp vec4 kestu_LightPosition3;
uniform mediump vec4 kestu_LightColor3;
uniform mediump vec4 kestu_LightAtten3;
uniform highp vec4 kestu_LightPosition4;
uniform mediump vec4 kestu_LightColor4;
uniform mediump vec4 kestu_LightAtten4;
uniform highp vec4 kestu_LightPosition5;
uniform mediump vec4 kestu_LightColor5;
uniform mediump vec4 kestu_LightAtten5;
uniform highp vec4 kestu_LightPosition6;
uniform mediump vec4 kestu_LightColor6;
uniform mediump vec4 kestu_LightAtten6;
uniform highp vec4 kestu_LightPosition7;
uniform mediump vec4 kestu_LightColor7;
uniform mediump vec4 kestu_LightAtten7;
out highp vec2 uv;
out lowp vec3 light;

mediump vec3 VertexLight(highp vec3 viewPosition, mediump vec3 viewNormal, highp vec4 position, mediump vec4 color, mediump vec4 atten)
{
    highp vec3 toLight = position.xyz - viewPosition * position.w;
    highp float lengthSq = max(dot(toLight, toLight), 1e-6);
    mediump float falloff = 1.0 / (1.0 + lengthSq * atten.z);
    return color.rgb * (max(0.0, dot(viewNormal, toLight * inversesqrt(lengthSq))) * falloff);
}

void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 viewPosition = (kestu_MatrixV * world).xyz;
    mediump vec3 viewNormal = normalize(mat3(kestu_MatrixV) * (vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
    mediump vec3 sum = glstate_lightmodel_ambient.rgb * 2.0;
    // Unused lights have black colours.
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition0, kestu_LightColor0, kestu_LightAtten0);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition1, kestu_LightColor1, kestu_LightAtten1);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition2, kestu_LightColor2, kestu_LightAtten2);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition3, kestu_LightColor3, kestu_LightAtten3);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition4, kestu_LightColor4, kestu_LightAtten4);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition5, kestu_LightColor5, kestu_LightAtten5);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition6, kestu_LightColor6, kestu_LightAtten6);
    sum += VertexLight(viewPosition, viewNormal, kestu_LightPosition7, kestu_LightColor7, kestu_LightAtten7);
    light = min(sum, vec3(1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
in highp vec2 uv;
in lowp vec3 light;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    lowp vec4 albedo = texture(_MainTex, uv) * _Color;
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
