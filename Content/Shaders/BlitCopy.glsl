#version 300 es
// The copies of a blit: the source texture over the full-target quad. As
// written, the plain colour copy; with COPY_DEPTH the source's depth goes
// into the target's depth buffer (and, as grey, into the colour); with
// COPY_TEXTURE_ARRAY the source is a two-dimensional texture array and its
// first slice is copied.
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
#if defined(COPY_DEPTH)
uniform highp sampler2D _MainTex;
#elif defined(COPY_TEXTURE_ARRAY)
uniform lowp sampler2DArray _MainTex;
#else
uniform lowp sampler2D _MainTex;
#endif
in highp vec2 xlv_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
#if defined(COPY_DEPTH)
    highp float depth = texture(_MainTex, xlv_TEXCOORD0).r;
    gl_FragDepth = depth;
    fragColor = vec4(depth);
#elif defined(COPY_TEXTURE_ARRAY)
    fragColor = texture(_MainTex, vec3(xlv_TEXCOORD0, 0.0));
#else
    fragColor = texture(_MainTex, xlv_TEXCOORD0);
#endif
}
#endif
