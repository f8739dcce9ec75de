#pragma once
// Small operations of the animator unit: the animation output of a graph
// made under a name, copies of the animation core's per-instance memories
// and the message an avatar sends its users when it changes. Main thread.
#include <cstddef>

#include "Runtime/Core/Objects/MessageIdentifier.h"

class AnimationPlayableOutput;
class BlobWriteTransfer;
class PlayableGraph;

namespace gaitrix
{
struct AvatarMemory;
struct ControllerMemory;
namespace memory
{
class Allocator;
}
} // namespace gaitrix

// An avatar's users drop their bindings when they hear it.
extern MessageIdentifier kDidModifyAvatar; // "OnDidModifyAvatar"

// A new animation output at the end of the graph's outputs, its name hash
// the CRC-32 of the name (0 for the empty name): no source, weight 1, no target.
AnimationPlayableOutput* CreateAnimationOutput(PlayableGraph& graph, const char* name);

// The records' root transfers for the blob writer.
void WriteAvatarMemoryBlob(BlobWriteTransfer& writer, gaitrix::AvatarMemory& memory);
void WriteControllerMemoryBlob(BlobWriteTransfer& writer, gaitrix::ControllerMemory& memory);

// One packed copy in a block of the allocator (alignment 16) with its byte
// size; null, with size 0, when the allocator has no room.
gaitrix::AvatarMemory* CopyAvatarMemory(const gaitrix::AvatarMemory& memory, gaitrix::memory::Allocator& allocator, size_t& size);
gaitrix::ControllerMemory* CopyControllerMemory(const gaitrix::ControllerMemory& memory, gaitrix::memory::Allocator& allocator, size_t& size);
