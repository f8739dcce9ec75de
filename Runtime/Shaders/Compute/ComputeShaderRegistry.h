#pragma once
#include "Runtime/Core/Objects/InstanceID.h"

class ComputeShader;

// The live compute shaders by instance ID, so that recorded commands name a
// shader by its ID: a shader made with an ID joins on construction and
// leaves on destruction. The thread that records rendering commands.
ComputeShader* FindComputeShader(InstanceID instanceID);
void RegisterComputeShader(ComputeShader& shader);
void UnregisterComputeShader(const ComputeShader& shader);
