/*
 * Creates the audio output of a playable graph and reads or changes the audio source it plays to.
 * Target calls pass through a check of the handle and of the output's kind; creation checks the
 * graph instead.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
AudioPlayableOutput& ValidatedOutput(const PlayableOutputHandle* handle)
{
    ValidatePlayableOutput(*handle);
    // A valid handle may belong to an output of another kind; the cast then gives null and the
    // call raises ArgumentException.
    auto* output = dynamic_cast<AudioPlayableOutput*>(handle->GetObject());
    if (output == nullptr)
        RaiseArgumentException("The output passed as an argument is not an AudioPlayableOutput.");
    return *output;
}
}

ScriptingObjectPtr AudioPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(const PlayableOutputHandle* handle)
{
    return GetOrCreateScriptingWrapper(ValidatedOutput(handle).GetTarget());
}

void AudioPlayableOutputBindings::INTERNAL_CALL_InternalSetTarget(const PlayableOutputHandle* handle, ScriptingObjectPtr target)
{
    // A target that is null or destroyed arrives as a null pointer, which clears the target.
    ValidatedOutput(handle).SetTarget(ScriptingObjectToNativeOrNull<AudioSource>(target));
}

bool AudioPlayableGraphExtensionsBindings::INTERNAL_CALL_InternalCreateAudioOutput(const PlayableGraphHandle* graph, ScriptingStringPtr name,
                                                                                  PlayableOutputHandle* output)
{
    ValidatePlayableGraph(*graph);
    const core::string text = ScriptingStringToString(name);
    // Hashes bytes, not characters: "é" feeds two bytes, C3 and A9. Names that differ only in case
    // give different hashes.
    const uint32_t hash = CRC32Finish(CRC32Update(CRC32Begin(), text.data(), text.size()));
    auto* created = KESTU_NEW(AudioPlayableOutput, kMemDirector)(hash);
    // The output joins the graph before its handle is handed to the script.
    graph->GetObject()->AddOutputFirst(created);
    *output = created->GetHandle();
    return true;
}
