#version 300 es
// A sky drawn on the skybox sphere from its directions alone: the tinted sky
// fading into the ground colour across the horizon, and a disc in the sun's
// colour towards the main light (none while the light colour is black).
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
out highp vec3 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _SkyTint;
uniform mediump vec4 _GroundColor;
uniform mediump float _SunSize;
uniform mediump float _Exposure;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec3 xlv_TEXCOORD0;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp vec3 direction = normalize(xlv_TEXCOORD0);
    // Brighter towards the horizon, as scattered light is.
    mediump vec3 sky = _SkyTint.rgb * (1.0 - 0.5 * max(direction.y, 0.0));
    mediump float above = smoothstep(-0.02, 0.02, direction.y);
    mediump vec3 color = mix(_GroundColor.rgb, sky, above) * _Exposure;
    highp float facing = dot(direction, normalize(_WorldSpaceLightPos0.xyz));
    mediump float disc = smoothstep(1.0 - _SunSize * _SunSize, 1.0, facing) * above;
    color += _LightColor0.rgb * disc;
    fragColor = vec4(color, 1.0);
}
#endif
