#pragma once
#include <cstdint>
#include <string>
#include <vector>

class SerializedFileWriter;

// The shaders of the built-in resources that have a source under
// Content/Shaders/: the row's file name without ".shader" plus ".json"
// ("Internal-ErrorShader.shader" from "Internal-ErrorShader.json").
struct BuiltinShaderSource
{
    int64_t localFileID;
    std::string resourceName; // the row's name, "Internal-ErrorShader.shader" (the source's file name outside the rows)
    std::string sourcePath;   // the description
};

// The folder the engine's shader sources are read from (this checkout's
// Content/Shaders).
const std::string& ContentShaderFolder();
// The built-in resource rows of class Shader whose source is in folder, in row order.
std::vector<BuiltinShaderSource> BuiltinShaderSources(const std::string& folder = ContentShaderFolder());

// Adds each of them, read through the shader writer, at its row's local
// file ID. The names the shaders declare (their m_Name) are appended to
// shaderNames in the same order. False with the reason in error.
bool AddBuiltinShaders(SerializedFileWriter& writer, std::string& error, std::vector<std::string>* shaderNames = nullptr,
                       const std::string& folder = ContentShaderFolder());
// The same for any list of sources, each at its own local file ID.
bool AddShaderSources(SerializedFileWriter& writer, const std::vector<BuiltinShaderSource>& sources, std::string& error,
                      std::vector<std::string>* shaderNames = nullptr);
// The names the sources declare, read without writing anything; empty
// strings for sources that do not read.
std::vector<std::string> BuiltinShaderNames(const std::vector<BuiltinShaderSource>& sources);
