/*
 * Keeps the template calls of these helpers in one place that sees the complete types, since the
 * header only forward-declares the graph, the output and the memory records. Each function passes
 * straight on to one such call.
 */
#include "Runtime/Animation/Animator/AnimatorSupport.h"

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", 0);

AnimationPlayableOutput* CreateAnimationOutput(PlayableGraph& graph, const char* name)
{
    return graph.CreateOutput<AnimationPlayableOutput>(name);
}

void WriteAvatarMemoryBlob(BlobWriteTransfer& writer, gaitrix::AvatarMemory& memory) { writer.Transfer(memory, "Base"); }

void WriteControllerMemoryBlob(BlobWriteTransfer& writer, gaitrix::ControllerMemory& memory) { writer.Transfer(memory, "Base"); }

gaitrix::AvatarMemory* CopyAvatarMemory(const gaitrix::AvatarMemory& memory, gaitrix::memory::Allocator& allocator, size_t& size)
{
    // CopyBlob sets size; the copy's block belongs to the caller and goes back to this same
    // allocator.
    return gaitrix::CopyBlob(memory, allocator, size);
}

gaitrix::ControllerMemory* CopyControllerMemory(const gaitrix::ControllerMemory& memory, gaitrix::memory::Allocator& allocator, size_t& size)
{
    return gaitrix::CopyBlob(memory, allocator, size);
}
