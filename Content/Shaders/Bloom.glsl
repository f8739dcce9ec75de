#version 300 es
// The bloom chain's passes over the full-target quad of a blit. The source
// is _MainTex; the upsample and composite passes add it to the base texture
// (the chain's larger level, or the camera image). Texel steps come from
// the textures' own sizes.
//   PREFILTER         bright parts through the soft-knee threshold curve
//   DOWNSAMPLE_FIRST  the first half-size step (ANTI_FLICKER: weighted by
//                     inverse brightness, so lone bright texels cannot flicker)
//   DOWNSAMPLE        a four-tap box to half size
//   UPSAMPLE          the blurred level over its base (HIGH_QUALITY: a
//                     nine-tap tent, else four taps)
//   COMPOSITE         the blurred image times the intensity over the source
// Everything is highp: Mesa's software rasteriser runs mediump at half
// precision with a conversion at every step, which made the full-size
// prefilter nearly four times as slow as in single floats (and less exact).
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
uniform highp sampler2D _MainTex;
uniform highp sampler2D _BloomBaseTexture;
uniform highp float _BloomThreshold;
uniform highp vec4 _BloomCurve;
uniform highp float _BloomPrefilterOffset;
uniform highp float _BloomSampleScale;
uniform highp float _BloomIntensity;
in highp vec2 xlv_TEXCOORD0;
layout(location = 0) out highp vec4 fragColor;

highp vec2 TexelOf(highp sampler2D tex) { return 1.0 / vec2(textureSize(tex, 0)); }
highp float Brightness(highp vec3 c) { return max(c.r, max(c.g, c.b)); }

highp vec3 BoxFourTaps(highp vec2 uv, highp vec2 texel, highp float scale, bool weighted)
{
    highp vec4 d = texel.xyxy * vec4(-1.0, -1.0, 1.0, 1.0) * scale;
    highp vec3 s0 = texture(_MainTex, uv + d.xy).rgb;
    highp vec3 s1 = texture(_MainTex, uv + d.zy).rgb;
    highp vec3 s2 = texture(_MainTex, uv + d.xw).rgb;
    highp vec3 s3 = texture(_MainTex, uv + d.zw).rgb;
    if (!weighted)
        return (s0 + s1 + s2 + s3) * 0.25;
    highp float w0 = 1.0 / (Brightness(s0) + 1.0);
    highp float w1 = 1.0 / (Brightness(s1) + 1.0);
    highp float w2 = 1.0 / (Brightness(s2) + 1.0);
    highp float w3 = 1.0 / (Brightness(s3) + 1.0);
    return (s0 * w0 + s1 * w1 + s2 * w2 + s3 * w3) / (w0 + w1 + w2 + w3);
}

highp vec3 TentNineTaps(highp vec2 uv, highp vec2 texel, highp float scale)
{
    highp vec4 d = texel.xyxy * vec4(1.0, 1.0, -1.0, 0.0) * scale;
    highp vec3 s = texture(_MainTex, uv - d.xy).rgb;
    s += texture(_MainTex, uv - d.wy).rgb * 2.0;
    s += texture(_MainTex, uv - d.zy).rgb;
    s += texture(_MainTex, uv + d.zw).rgb * 2.0;
    s += texture(_MainTex, uv).rgb * 4.0;
    s += texture(_MainTex, uv + d.xw).rgb * 2.0;
    s += texture(_MainTex, uv + d.zy).rgb;
    s += texture(_MainTex, uv + d.wy).rgb * 2.0;
    s += texture(_MainTex, uv + d.xy).rgb;
    return s * (1.0 / 16.0);
}

void main()
{
    highp vec2 uv = xlv_TEXCOORD0;
#if defined(PREFILTER)
    highp vec2 texel = TexelOf(_MainTex);
    uv += texel * _BloomPrefilterOffset;
#if defined(ANTI_FLICKER)
    // The median of five taps drops a single hot texel.
    highp vec3 c0 = texture(_MainTex, uv).rgb;
    highp vec3 c1 = texture(_MainTex, uv + vec2(-texel.x, 0.0)).rgb;
    highp vec3 c2 = texture(_MainTex, uv + vec2(texel.x, 0.0)).rgb;
    highp vec3 c3 = texture(_MainTex, uv + vec2(0.0, -texel.y)).rgb;
    highp vec3 c4 = texture(_MainTex, uv + vec2(0.0, texel.y)).rgb;
    highp vec3 lo = min(min(c1, c2), min(c3, c4));
    highp vec3 hi = max(max(c1, c2), max(c3, c4));
    highp vec3 color = clamp(c0, lo, hi);
#else
    highp vec3 color = texture(_MainTex, uv).rgb;
#endif
    highp float brightness = Brightness(color);
    highp float knee = clamp(brightness - _BloomCurve.x, 0.0, _BloomCurve.y);
    knee = _BloomCurve.z * knee * knee;
    highp float keep = max(knee, brightness - _BloomThreshold) / max(brightness, 1e-5);
    fragColor = vec4(color * keep, 1.0);
#elif defined(DOWNSAMPLE_FIRST)
#if defined(ANTI_FLICKER)
    fragColor = vec4(BoxFourTaps(uv, TexelOf(_MainTex), 1.0, true), 1.0);
#else
    fragColor = vec4(BoxFourTaps(uv, TexelOf(_MainTex), 1.0, false), 1.0);
#endif
#elif defined(DOWNSAMPLE)
    fragColor = vec4(BoxFourTaps(uv, TexelOf(_MainTex), 1.0, false), 1.0);
#elif defined(UPSAMPLE)
    highp vec3 base = texture(_BloomBaseTexture, uv).rgb;
#if defined(HIGH_QUALITY)
    highp vec3 blur = TentNineTaps(uv, TexelOf(_MainTex), _BloomSampleScale);
#else
    highp vec3 blur = BoxFourTaps(uv, TexelOf(_MainTex), _BloomSampleScale * 0.5, false);
#endif
    fragColor = vec4(base + blur, 1.0);
#elif defined(COMPOSITE)
    highp vec4 base = texture(_BloomBaseTexture, uv);
#if defined(HIGH_QUALITY)
    highp vec3 blur = TentNineTaps(uv, TexelOf(_MainTex), _BloomSampleScale);
#else
    highp vec3 blur = BoxFourTaps(uv, TexelOf(_MainTex), _BloomSampleScale * 0.5, false);
#endif
    fragColor = vec4(base.rgb + blur * _BloomIntensity, base.a);
#endif
}
#endif
