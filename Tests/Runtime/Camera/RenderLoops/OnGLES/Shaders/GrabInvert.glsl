#version 300 es
// What lies behind the object, grabbed by the pass before, inverted.
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
void main()
{
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _GrabTexture;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / vec2(textureSize(_GrabTexture, 0));
    fragColor = vec4(vec3(1.0) - texture(_GrabTexture, uv).rgb, 1.0);
}
#endif
