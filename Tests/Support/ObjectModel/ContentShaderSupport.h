#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tools/ShaderWriter/ShaderSource.h"

// A shader of the game's content ("Content/Shaders/<file>" under the source
// folder) through the shader writer, read back and awoken as the loader
// does; null with the reason when it cannot be. The caller destroys it.
inline Shader* ReadContentShader(const std::string& sourceFolder, const char* file, std::string& error)
{
    ShaderSourceBuild build;
    if (!ReadShaderSource(sourceFolder + "/Content/Shaders/" + file, build, error))
        return nullptr;
    const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
    Shader* shader = NewTestObject<Shader>();
    if (ReadObject<StreamReadTransfer>(*shader, bytes) != bytes.size())
    {
        error = std::string(file) + ": the written shader does not read back whole";
        Object::DestroyObjectImmediately(shader);
        return nullptr;
    }
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(0);
    return shader;
}
