#version 300 es
// Immediate-mode GUI rectangles: the texture times the vertex colour, hidden
// outside the visible part of the innermost GUI clip by the clip mask, which
// the clip texture matrix maps the visible rect onto.
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp vec4 hlslcc_mtx4x4kestu_ObjectToWorld[4];
uniform highp vec4 hlslcc_mtx4x4kestu_MatrixV[4];
uniform highp vec4 hlslcc_mtx4x4kestu_MatrixVP[4];
uniform highp vec4 hlslcc_mtx4x4kestu_GUIClipTextureMatrix[4];
uniform highp vec4 _MainTex_ST;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
void main()
{
    highp vec4 world = hlslcc_mtx4x4kestu_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4kestu_ObjectToWorld[1] * in_POSITION0.y +
                       hlslcc_mtx4x4kestu_ObjectToWorld[2] * in_POSITION0.z + hlslcc_mtx4x4kestu_ObjectToWorld[3];
    gl_Position = hlslcc_mtx4x4kestu_MatrixVP[0] * world.x + hlslcc_mtx4x4kestu_MatrixVP[1] * world.y +
                  hlslcc_mtx4x4kestu_MatrixVP[2] * world.z + hlslcc_mtx4x4kestu_MatrixVP[3] * world.w;
    highp vec4 view = hlslcc_mtx4x4kestu_MatrixV[0] * world.x + hlslcc_mtx4x4kestu_MatrixV[1] * world.y +
                      hlslcc_mtx4x4kestu_MatrixV[2] * world.z + hlslcc_mtx4x4kestu_MatrixV[3] * world.w;
    highp vec4 clip = hlslcc_mtx4x4kestu_GUIClipTextureMatrix[0] * view.x + hlslcc_mtx4x4kestu_GUIClipTextureMatrix[1] * view.y +
                      hlslcc_mtx4x4kestu_GUIClipTextureMatrix[2] * view.z + hlslcc_mtx4x4kestu_GUIClipTextureMatrix[3] * view.w;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_TEXCOORD1 = clip.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    lowp vec4 color = texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0;
    color.a *= texture(_GUIClipTexture, vs_TEXCOORD1).a;
    fragColor = color;
}
#endif
