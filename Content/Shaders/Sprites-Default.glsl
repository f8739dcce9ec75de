#version 300 es
// Sprites: the texture times the vertex colour (the renderer's tint, written
// into the vertices), the material's tint and the renderer colour, with
// premultiplied alpha. Mirroring is in the vertices too; _Flip stays (1, 1)
// except where a draw leaves it to the shader.
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp vec4 hlslcc_mtx4x4kestu_ObjectToWorld[4];
uniform highp vec4 hlslcc_mtx4x4kestu_MatrixVP[4];
uniform lowp vec4 _Color;
uniform lowp vec4 _RendererColor;
uniform highp vec4 _Flip;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec4 local = vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.z, 1.0);
    highp vec4 world = hlslcc_mtx4x4kestu_ObjectToWorld[0] * local.x + hlslcc_mtx4x4kestu_ObjectToWorld[1] * local.y +
                       hlslcc_mtx4x4kestu_ObjectToWorld[2] * local.z + hlslcc_mtx4x4kestu_ObjectToWorld[3];
    gl_Position = hlslcc_mtx4x4kestu_MatrixVP[0] * world.x + hlslcc_mtx4x4kestu_MatrixVP[1] * world.y +
                  hlslcc_mtx4x4kestu_MatrixVP[2] * world.z + hlslcc_mtx4x4kestu_MatrixVP[3] * world.w;
    vs_COLOR0 = in_COLOR0 * _Color * _RendererColor;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    mediump vec4 color = texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0;
    color.rgb *= color.a;
    fragColor = color;
}
#endif
