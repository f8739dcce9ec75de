#version 300 es
// The copy of a depth texture: its depth goes into the target's depth buffer
// (and, as grey, into the colour).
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
uniform highp sampler2D _MainTex;
in highp vec2 xlv_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp float depth = texture(_MainTex, xlv_TEXCOORD0).r;
    gl_FragDepth = depth;
    fragColor = vec4(depth);
}
#endif
