#version 300 es
// The GI debug view's UV layout: a renderer's mesh drawn at its lightmap
// coordinates over the overlay, blended in _Color (wireframe is the
// caller's; a device without it fills the charts).
// _StaticUV1 takes the first UV set through kestu_LightmapST, else the
// second through kestu_DynamicLightmapST.
#ifdef VERTEX
in highp vec4 _glesMultiTexCoord1;
in highp vec4 _glesMultiTexCoord2;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 kestu_LightmapST;
uniform highp vec4 kestu_DynamicLightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 chart = _StaticUV1 > 0.0 ? _glesMultiTexCoord1.xy * kestu_LightmapST.xy + kestu_LightmapST.zw
                                        : _glesMultiTexCoord2.xy * kestu_DynamicLightmapST.xy + kestu_DynamicLightmapST.zw;
    gl_Position = kestu_MatrixVP * vec4(chart, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
