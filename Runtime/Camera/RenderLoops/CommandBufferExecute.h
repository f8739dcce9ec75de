#pragma once
#include <cstdint>

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

class CommandBufferEventLists;
class RenderNodeQueue;
struct ShaderPassContext;

// Bit 0 of the keep-state flag: the device state the commands changed stays.
constexpr uint32_t kCommandBufferKeepState = 1u;

// Runs the buffer's whole stream against the device, the pass context's
// global properties and keywords and the queue (nodes for its draws are
// appended in one step), then restores the device state unless asked to
// keep it. A record that does not fit the stream or its limits, or an
// unknown id, ends the stream with an error; the state is still restored.
// The temporary list is the caller's, or the buffer's own when null.
// Main thread.
void ExecuteCommandBuffer(RenderingCommandBuffer& buffer, ShaderPassContext& passContext, RenderNodeQueue& queue, uint32_t keepStateFlag,
                          dynamic_array<CommandBufferTempTarget>* activeTempTargets);
// Every buffer of the event whose mask shares a bit with the mask, in
// attachment order, each with its own temporaries and the state restored.
void ExecuteCommandBufferEvent(CommandBufferEventLists& lists, int32_t event, int32_t mask, ShaderPassContext& passContext,
                               RenderNodeQueue& queue);
// A light's buffers of the event for the pass mask, their draws' nodes in
// a queue of their own (the caller's queue may be in use by draw jobs).
void ExecuteLightCommandBuffers(CommandBufferEventLists& lists, int32_t event, uint32_t mask, ShaderPassContext& passContext);

// The target of a built-in type or a temporary's name; texture holds the
// one taken from the instance ID (or null) and receives the result. False,
// after a warning naming the context, when it does not resolve.
bool ResolveRenderTarget(RenderingCommandBuffer& buffer, int32_t type, int32_t nameID, const char* context, RenderTexture*& texture);
// The pair of the active temporary list with the name, or null.
CommandBufferTempTarget* FindTempRTPair(RenderingCommandBuffer& buffer, int32_t nameID);

// Makes camera events run the camera's command buffers (and undoes it).
void InstallCommandBufferExecution();
void UninstallCommandBufferExecution();
