#version 300 es
// The GI debug view's overlay: a GI texture drawn over a quad, decoded from
// RGBM where _Decode_HDR.x is not negative (colour = x * a^y * rgb) and
// brought to linear with _ConvertToLinearSpace. _StaticUV1 reads the quad
// through the first lightmap UV set's scale-offset, else the second's.
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 kestu_LightmapST;
uniform highp vec4 kestu_DynamicLightmapST;
uniform highp float _StaticUV1;
out highp vec2 uv;
void main()
{
    highp vec4 st = _StaticUV1 > 0.0 ? kestu_LightmapST : kestu_DynamicLightmapST;
    uv = _glesMultiTexCoord0.xy * st.xy + st.zw;
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
in highp vec2 uv;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    highp vec4 texel = texture(_MainTex, uv);
    highp vec3 colour = _Decode_HDR.x < 0.0 ? texel.rgb : _Decode_HDR.x * pow(texel.a, _Decode_HDR.y) * texel.rgb;
    if (_ConvertToLinearSpace > 0.0)
        colour = colour * (colour * (colour * 0.305306011 + 0.682171111) + 0.012522878);
    fragColor = vec4(colour, 1.0);
}
#endif
