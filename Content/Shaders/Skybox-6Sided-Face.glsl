#version 300 es
// One face of the six-sided skybox: the face's texture (FACE_TEX, defined
// by each pass), tinted and exposed.
// The grey default tint (0.5) leaves the texture as it is.
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
out highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D FACE_TEX;
uniform mediump vec4 _Tint;
uniform mediump float _Exposure;
in highp vec2 xlv_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    mediump vec3 color = texture(FACE_TEX, xlv_TEXCOORD0).rgb * _Tint.rgb * 2.0 * _Exposure;
    fragColor = vec4(color, 1.0);
}
#endif
