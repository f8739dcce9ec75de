#version 300 es
// The cube filters, one quad per face and mip level: each corner carries its
// cube direction. CUBE_BLEND mixes two cubes at one level, CUBE_COPY copies a
// (possibly fractional) level, CUBE_BLUR averages a level over a square of
// directions around each one, weighted by distance, into the next level.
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
in highp vec3 xlv_TEXCOORD0;
uniform highp float _Level;
layout(location = 0) out mediump vec4 fragColor;
#if defined(CUBE_BLEND)
uniform mediump samplerCube _TexA;
uniform mediump samplerCube _TexB;
uniform highp float _value;
void main()
{
    fragColor = mix(textureLod(_TexA, xlv_TEXCOORD0, _Level), textureLod(_TexB, xlv_TEXCOORD0, _Level), _value);
}
#elif defined(CUBE_BLUR)
uniform mediump samplerCube _MainTex;
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
void main()
{
    // A square of directions around this one, _Texel (the source level's
    // texel, as an angle) apart along two axes of the tangent plane, weighted
    // by distance: the steps widen with each level, so the last ones gather
    // light from most of the sphere.
    highp vec3 n = normalize(xlv_TEXCOORD0);
    highp vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 u = normalize(cross(up, n));
    highp vec3 v = cross(n, u);
    highp float step = _Texel * _Scale * _Radius / 3.0;
    highp vec4 sum = vec4(0.0);
    highp float weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        for (int j = -3; j <= 3; ++j)
        {
            highp float a = float(i) * step;
            highp float b = float(j) * step;
            highp vec3 d = n * (cos(a) * cos(b)) + u * (sin(a) * cos(b)) + v * sin(b);
            highp float w = exp(-float(i * i + j * j) / 4.5);
            sum += w * textureLod(_MainTex, d, _Level);
            weights += w;
        }
    }
    fragColor = sum / weights;
}
#else
uniform mediump samplerCube _MainTex;
void main()
{
    fragColor = textureLod(_MainTex, xlv_TEXCOORD0, _Level);
}
#endif
#endif
