#version 300 es
// The copy from a two-dimensional texture array: its first slice.
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _MainTex_ST;
out highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2DArray _MainTex;
in highp vec2 xlv_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, vec3(xlv_TEXCOORD0, 0.0));
}
#endif
