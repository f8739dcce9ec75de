#pragma once
// Shaders whose passes failed at draw time, worked off at the end of the
// frame: those whose run-time shader becomes the default one, and those whose
// sub-shaders are checked again. Any thread; a shader is listed once.
class Shader;

void ReportShaderForErrorShader(Shader* shader);
void ReportShaderForRecheck(Shader* shader);
