#version 300 es
// Immediate-mode GUI rectangles: the texture times the vertex colour, hidden
// outside the visible part of the innermost GUI clip by the clip mask, which
// the clip texture matrix maps the visible rect onto. With TEXT the colour
// is the vertex colour times the material's and the texture gives only the
// glyph coverage; with ROUNDED_RECT the alpha is also the coverage of the
// rounded rect (filled, or a border of _BorderWidth), smoothed over one
// pixel at the pixel scale.
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp vec4 hlslcc_mtx4x4kestu_ObjectToWorld[4];
uniform highp vec4 hlslcc_mtx4x4kestu_MatrixV[4];
uniform highp vec4 hlslcc_mtx4x4kestu_MatrixVP[4];
uniform highp vec4 hlslcc_mtx4x4kestu_GUIClipTextureMatrix[4];
uniform highp vec4 _MainTex_ST;
#ifdef TEXT
uniform lowp vec4 _Color;
#endif
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
out highp vec2 vs_TEXCOORD2;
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
#ifdef TEXT
    vs_COLOR0 = in_COLOR0 * _Color;
#else
    vs_COLOR0 = in_COLOR0;
#endif
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_TEXCOORD1 = clip.xy;
    vs_TEXCOORD2 = view.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
#ifdef ROUNDED_RECT
uniform highp vec4 _Rect;
uniform highp float _CornerRadius;
uniform highp float _BorderWidth;
uniform highp float _PixelScale;
#endif
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
in highp vec2 vs_TEXCOORD2;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
#ifdef TEXT
    lowp vec4 color = vec4(vs_COLOR0.rgb, vs_COLOR0.a * texture(_MainTex, vs_TEXCOORD0).a);
#else
    lowp vec4 color = texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0;
#endif
#ifdef ROUNDED_RECT
    highp vec2 halfSize = _Rect.zw * 0.5;
    highp vec2 q = abs(vs_TEXCOORD2 - (_Rect.xy + halfSize)) - (halfSize - vec2(_CornerRadius));
    highp float outside = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - _CornerRadius;
    highp float coverage = clamp(0.5 - outside * _PixelScale, 0.0, 1.0);
    if (_BorderWidth > 0.0)
        coverage *= clamp(0.5 + (outside + _BorderWidth) * _PixelScale, 0.0, 1.0);
    color.a *= coverage;
#endif
    color.a *= texture(_GUIClipTexture, vs_TEXCOORD1).a;
    fragColor = color;
}
#endif
