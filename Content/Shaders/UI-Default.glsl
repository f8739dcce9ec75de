#version 300 es
// Canvas geometry: the texture (plus the sample-add of alpha-only
// textures) times the vertex colour and the material's tint, cut to the clip
// rectangle when the canvas clips. With SEPARATE_ALPHA (textures whose
// format has no alpha) the alpha is the red channel of a second texture.
// With KESTU_UI_ALPHA_CLIP, fragments that would be all but transparent are
// dropped, so a mask's graphic writes the stencil only where it shows.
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
out highp vec4 vs_POSITION;
void main()
{
    highp vec4 world = hlslcc_mtx4x4kestu_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4kestu_ObjectToWorld[1] * in_POSITION0.y +
                       hlslcc_mtx4x4kestu_ObjectToWorld[2] * in_POSITION0.z + hlslcc_mtx4x4kestu_ObjectToWorld[3];
    gl_Position = hlslcc_mtx4x4kestu_MatrixVP[0] * world.x + hlslcc_mtx4x4kestu_MatrixVP[1] * world.y +
                  hlslcc_mtx4x4kestu_MatrixVP[2] * world.z + hlslcc_mtx4x4kestu_MatrixVP[3] * world.w;
    vs_COLOR0 = in_COLOR0 * _Color;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_POSITION = in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
#ifdef SEPARATE_ALPHA
uniform lowp sampler2D _AlphaTex;
#endif
uniform lowp vec4 _TextureSampleAdd;
uniform highp float _UseClipRect;
uniform highp vec4 _ClipRect;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec4 vs_POSITION;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
#ifdef SEPARATE_ALPHA
    mediump vec4 texel = vec4(texture(_MainTex, vs_TEXCOORD0).rgb, texture(_AlphaTex, vs_TEXCOORD0).r);
#else
    mediump vec4 texel = texture(_MainTex, vs_TEXCOORD0);
#endif
    mediump vec4 color = (texel + _TextureSampleAdd) * vs_COLOR0;
    if (_UseClipRect != 0.0)
    {
        highp vec2 inside = step(_ClipRect.xy, vs_POSITION.xy) * step(vs_POSITION.xy, _ClipRect.zw);
        color.a *= inside.x * inside.y;
    }
#ifdef KESTU_UI_ALPHA_CLIP
    if (color.a < 0.001)
        discard;
#endif
    fragColor = color;
}
#endif
