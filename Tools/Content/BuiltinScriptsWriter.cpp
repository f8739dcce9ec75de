/*
 * Walks the built-in resource rows of type VurdelScript and makes a script object for each, the
 * row's name serving as both asset name and class name, then adds it to the writer at the row's
 * local file ID.
 */
#include "Tools/Content/BuiltinScriptsWriter.h"

#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void AddBuiltinScripts(SerializedFileWriter& writer, std::vector<Object*>& made)
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
    {
        if (row.type != &NativeType::VurdelScript)
            continue;
        auto* script = static_cast<VurdelScript*>(Object::CreateFromType(row.type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // A row whose object cannot be made is skipped, so no null reaches made.
        if (script == nullptr)
            continue;
        made.push_back(script);
        script->SetName(row.name);
        script->m_ClassName = row.name;
        script->m_Namespace = "KestuEngine";
        script->m_AssemblyName = "KestuEngine.dll";
        writer.AddObject(row.localFileID, *script);
    }
}
