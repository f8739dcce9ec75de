#version 300 es
// Shows a depth-compare shadow map over the unit quad: white where the map
// holds the cleared depth 1, black where a caster wrote a nearer depth.
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_MatrixVP;
out highp vec2 uv;
void main()
{
    gl_Position = kestu_MatrixVP * vec4(_glesVertex.xyz, 1.0);
    uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec2 uv;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    lowp float lit = texture(_ShadowMapTexture, vec3(uv, 0.9999));
    fragColor = vec4(lit, lit, lit, 1.0);
}
#endif
