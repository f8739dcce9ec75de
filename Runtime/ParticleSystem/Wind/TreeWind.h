#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// The floats of a wind's parameter block; p[0] .. p[336] are read.
constexpr int kTreeWindParameterCount = 340;
// The animation phases a wind advances, one per frequency curve.
constexpr int kTreeWindPhaseCount = 10;
// The four-float vectors a wind hands to tree shaders each frame.
constexpr int kTreeWindOutputCount = 15;

// A strength level of the parameter curves: the curves hold ten levels, read
// between levels lo and hi with weight c of hi.
struct TreeWindLevel
{
    int lo;
    int hi;
    float c;
};
// The level of an effective strength B in [0, 1]: x = 9B, lo = trunc(x).
TreeWindLevel TreeWindStrengthLevel(float strength);

// One tree wind state: the parameters its owner writes (read only here), and
// the state that follows its target direction and strength with gusts and
// ten animation phases into the output block. Main thread.
struct TreeWind
{
    float p[kTreeWindParameterCount] = {};
    // Whether outputs 6.y and 6.z are scaled by p[336].
    bool scaleAdherenceY = false;
    bool scaleAdherenceZ = false;

    float strength = 0.0f;
    Vector3f direction = Vector3f(0.0f, 0.0f, 0.0f);
    double lastUpdateTime = -1.0;
    bool gustsEnabled = false;
    float gust = 0.0f;
    double gustTarget = 0.0;
    double gustRiseEnd = 0.0;
    double gustEnd = 0.0;
    double gustStart = 0.0;
    double gustStartValue = 0.0;
    double gustFallStart = 0.0;
    float targetStrength = 0.0f;
    double strengthChangeStart = 0.0;
    double strengthChangeEnd = 0.0;
    float strengthStart = 0.0f;
    Vector3f targetDirection = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f middleDirection = Vector3f(0.0f, 0.0f, 0.0f);
    double directionChangeStart = 0.0;
    double directionChangeEnd = 0.0;
    Vector3f startDirection = Vector3f(0.0f, 0.0f, 0.0f);
    float offsets[2] = {0.0f, 0.0f};
    float phaseIncrements[kTreeWindPhaseCount] = {};
    float phases[kTreeWindPhaseCount] = {};
    Vector4f outputs[kTreeWindOutputCount] = {};

    // Starts a change of direction (over p[1], longer the larger the turn)
    // and/or of strength (over p[0], longer the larger the step) from the
    // last update time; an unchanged target starts nothing.
    void SetTarget(const Vector3f& newDirection, float newStrength);
    // Moves the state to `time` and fills the outputs; without `evaluate` the
    // outputs rest and nothing else moves but the time.
    void Advance(bool evaluate, float time);
    // Starts and shapes gusts; the current gust in [0, 1].
    float UpdateGusts(double time, double deltaTime);
    // Output 5 before its normalisation: the anchor base plus the lifted
    // wind direction times the overall scale and anchor distance.
    Vector3f ComputeAnchor() const;

private:
    float Level(int first, const TreeWindLevel& level) const;
    void Rest();
    void FillOutputs(float effectiveStrength, const TreeWindLevel& level);
};

// The generator that all winds draw their gusts from, seeded at first use and
// never again; one draw in [0, 1). Main thread only: it is not guarded.
float DrawTreeWindGust();
