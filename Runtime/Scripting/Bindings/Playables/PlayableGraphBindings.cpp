/*
 * Creates outputs and playables on a script's graph: each body validates the graph handle, has the
 * graph behind it create the node, and writes the new node's handle back through the pointer the
 * script passed.
 */
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace PlayableGraphBindings
{
bool INTERNAL_CALL_CreateScriptOutputInternal(const PlayableGraphHandle* graph, ScriptingStringPtr name, PlayableOutputHandle* output)
{
    // Must come before GetObject() is dereferenced; a refused graph raises here, so nothing is
    // created and *output stays unwritten.
    ValidatePlayableGraph(*graph);
    const core::string text = ScriptingStringToString(name);
    ScriptPlayableOutput* created = graph->GetObject()->CreateOutput<ScriptPlayableOutput>(text.c_str());
    *output = created->GetHandle();
    return true;
}

bool INTERNAL_CALL_CreatePlayableHandleInternal(const PlayableGraphHandle* graph, PlayableHandle* playable)
{
    ValidatePlayableGraph(*graph);
    Playable* created = graph->GetObject()->CreatePlayable<Playable>(kPlayableTypeGeneric);
    *playable = created->GetHandle();
    return true;
}
}
