#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Where an animated curve writes into a script playable's instance: the
// field's element-type code and its byte offset from the start of the
// managed object (header included).
struct AnimatedField
{
    int32_t typeCode = 0;
    int32_t offset = 0;

    // Booleans and 32- and 64-bit floats take curve values.
    bool IsAnimatable() const;
};

// Resolves a "."-separated field path from the target's class, through
// nested value-type fields. Fields of the class and its bases count up to
// the behaviour and ScriptableObject bases. False when a name matches no
// field, or a path continues through a field that is not a value type (its
// fields do not lie inside the target). Main thread.
bool ResolveAnimatedField(const char* path, ScriptingObjectPtr target, AnimatedField& field);

// Stores a curve value in a resolved animatable field of the object's data;
// a boolean becomes true outside -0.001..0.001. Any thread.
void WriteAnimatedField(const AnimatedField& field, void* objectData, float value);
