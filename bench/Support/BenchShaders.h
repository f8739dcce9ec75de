#pragma once
#include <string>

class RecordingGfxDevice;
class Shader;

// Shaders of the benchmarks: made by the shader writer from a JSON
// description and GLSL texts in a temporary folder, read as the loader reads
// them, awake, on fake GPU programs that the recording device accepts.

// Makes the device the current and real device, with fake GLES 3 programs.
void UseBenchRecordingDevice(RecordingGfxDevice& device);
// The shader of the description; every GLSL text it names is written first
// as an empty vertex program under that name. Null when it does not build.
Shader* LoadBenchShader(const std::string& folderName, const std::string& json, std::initializer_list<const char*> glslFiles);
// The same over GLSL texts already in the folder (real programs, for a real device).
Shader* LoadBenchShaderFrom(const std::string& folder, const std::string& json);
