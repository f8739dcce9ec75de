#version 300 es
// Reflections of the deferred path: this G-buffer has no specular, so the
// default reflection adds nothing (black); COMPOSE adds the reflections
// target into the light buffer with the loop's blend.
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
out highp vec4 screenPos;
void main()
{
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
    screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
}
#endif
#ifdef FRAGMENT
uniform mediump sampler2D _CameraReflectionsTexture;
in highp vec4 screenPos;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
#ifdef COMPOSE
    mediump vec3 reflection = texture(_CameraReflectionsTexture, screenPos.xy / screenPos.w).rgb;
#ifdef KESTU_HDR_ON
    fragColor = vec4(reflection, 0.0);
#else
    fragColor = vec4(exp2(-reflection), 1.0);
#endif
#else
    fragColor = vec4(0.0);
#endif
}
#endif
