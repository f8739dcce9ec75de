#version 300 es
// The lit shader's meta pass: the surface drawn flat into its lightmap
// layout for the GI solver. kestu_MetaVertexControl picks the layout (x:
// the first UV set through kestu_LightmapST, y: the second through
// kestu_DynamicLightmapST); kestu_MetaFragmentControl what is written (x:
// the albedo, y: the emission, which this shader has none of).
#ifdef VERTEX
in highp vec4 _glesMultiTexCoord0;
in highp vec4 _glesMultiTexCoord1;
in highp vec4 _glesMultiTexCoord2;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 kestu_LightmapST;
uniform highp vec4 kestu_DynamicLightmapST;
uniform highp vec4 kestu_MetaVertexControl;
out highp vec2 uv;
void main()
{
    highp vec2 chart = kestu_MetaVertexControl.x > 0.0 ? _glesMultiTexCoord1.xy * kestu_LightmapST.xy + kestu_LightmapST.zw
                                                        : _glesMultiTexCoord2.xy * kestu_DynamicLightmapST.xy + kestu_DynamicLightmapST.zw;
    // The object's own position plays no part: world and view are identity
    // and the projection covers [0, 1] x [0, 1] of the layout.
    gl_Position = kestu_MatrixVP * vec4(chart, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 kestu_MetaFragmentControl;
uniform highp float kestu_OneOverOutputBoost;
uniform highp float kestu_MaxOutputValue;
in highp vec2 uv;
layout(location = 0) out lowp vec4 fragColor;

void main()
{
    // The albedo keeps the colour space of the project: a linear project's
    // target writes sRGB, so both store gamma-encoded bytes.
    mediump vec3 albedo = (texture(_MainTex, uv) * _Color).rgb;
    // A boost above 1 brightens the albedo the solver bounces; never up to
    // 1, which would let a bounce keep all its light.
    albedo = clamp(pow(max(albedo, vec3(0.0)), vec3(kestu_OneOverOutputBoost)), vec3(0.0), vec3(kestu_MaxOutputValue));
    lowp vec4 result = vec4(0.0);
    if (kestu_MetaFragmentControl.x > 0.0)
        result = vec4(albedo, 1.0);
    if (kestu_MetaFragmentControl.y > 0.0)
        result = vec4(0.0, 0.0, 0.0, 1.0);
    fragColor = result;
}
#endif
