/*
 * Matches the built-in shader rows to their JSON sources and writes the shaders they describe into
 * a serialized file. The row list is filtered first, by type, suffix and an existing source, and
 * the resulting list drives both the writing and the reading of names. Each source is read afresh
 * into its own build, so the two uses share no state.
 */
#include "Tools/Content/BuiltinShadersWriter.h"

#include <filesystem>

#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/ShaderWriter/ShaderSource.h"

const std::string& ContentShaderFolder()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid, also as a default argument.
    static const std::string folder = std::string(KESTU_CONTENT_DIR) + "/Shaders";
    return folder;
}

std::vector<BuiltinShaderSource> BuiltinShaderSources(const std::string& folder)
{
    constexpr const char kSuffix[] = ".shader";
    constexpr size_t kSuffixLength = sizeof(kSuffix) - 1;
    std::vector<BuiltinShaderSource> sources;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
    {
        const std::string name = row.name;
        // The length test comes before the subtraction, which would wrap for a name shorter than
        // the suffix, and it also rejects a bare ".shader".
        if (row.type != &NativeType::Shader || name.size() <= kSuffixLength || name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) != 0)
            continue;
        const std::string path = folder + "/" + name.substr(0, name.size() - kSuffixLength) + ".json";
        std::error_code failure;
        // The error code overload reports a failed lookup as false instead of throwing, so a row
        // without a source is left out.
        if (std::filesystem::is_regular_file(path, failure))
            sources.push_back({row.localFileID, name, path});
    }
    return sources;
}

std::vector<std::string> BuiltinShaderNames(const std::vector<BuiltinShaderSource>& sources)
{
    std::vector<std::string> names;
    for (const BuiltinShaderSource& source : sources)
    {
        ShaderSourceBuild build;
        std::string error;
        // A source that fails still adds an entry, which keeps names[i] paired with sources[i].
        names.push_back(ReadShaderSource(source.sourcePath, build, error) ? std::string(build.parsedForm.m_Name.c_str()) : std::string());
    }
    return names;
}

bool AddBuiltinShaders(SerializedFileWriter& writer, std::string& error, std::vector<std::string>* shaderNames, const std::string& folder)
{
    return AddShaderSources(writer, BuiltinShaderSources(folder), error, shaderNames);
}

bool AddShaderSources(SerializedFileWriter& writer, const std::vector<BuiltinShaderSource>& sources, std::string& error,
                      std::vector<std::string>* shaderNames)
{
    // Leaving here keeps a Shader type without objects out of the writer.
    if (sources.empty())
        return true;
    // The type tree comes from the class's own transfer; the objects' bytes
    // from the shader writer, which alone writes program blobs.
    Shader* prototype = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const int32_t type = writer.AddTypeOf(*prototype);
    // The index in type is what the loop needs, so the prototype can go before any shader is
    // added.
    Object::DestroyObjectImmediately(prototype);
    for (const BuiltinShaderSource& source : sources)
    {
        ShaderSourceBuild build;
        // A failure part way leaves the earlier shaders in the writer and their names in
        // shaderNames.
        if (!ReadShaderSource(source.sourcePath, build, error))
            return false;
        if (shaderNames != nullptr)
            shaderNames->push_back(build.parsedForm.m_Name.c_str());
        writer.AddObjectBytes(source.localFileID, type, WriteShaderSourceObject(build));
    }
    return true;
}
