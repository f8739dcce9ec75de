#version 300 es
// Text from a glyph atlas, for the 3D text mesh and the game's text: the
// vertex colour times the material's, its alpha times the atlas coverage.
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp vec4 hlslcc_mtx4x4kestu_ObjectToWorld[4];
uniform highp vec4 hlslcc_mtx4x4kestu_MatrixVP[4];
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _Color;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec4 world = hlslcc_mtx4x4kestu_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4kestu_ObjectToWorld[1] * in_POSITION0.y +
                       hlslcc_mtx4x4kestu_ObjectToWorld[2] * in_POSITION0.z + hlslcc_mtx4x4kestu_ObjectToWorld[3];
    gl_Position = hlslcc_mtx4x4kestu_MatrixVP[0] * world.x + hlslcc_mtx4x4kestu_MatrixVP[1] * world.y +
                  hlslcc_mtx4x4kestu_MatrixVP[2] * world.z + hlslcc_mtx4x4kestu_MatrixVP[3] * world.w;
    vs_COLOR0 = in_COLOR0 * _Color;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = vec4(vs_COLOR0.rgb, vs_COLOR0.a * texture(_MainTex, vs_TEXCOORD0).a);
}
#endif
