#pragma once
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesLayer.h"

// A GL of scripted answers for the capability and loader cases: strings,
// integers, the extension list and pending errors come from the fields; the
// shader calls answer a failed compile with the scripted log. Its extension
// loader answers every name with a stub, as Mesa's does, and notes the
// names asked. One fake at a time; it makes itself the current one.
class FakeGles
{
public:
    FakeGles();
    ~FakeGles();

    GlesProcResolver Resolver() const;

    std::string vendor = "Fake Vendor";
    std::string renderer = "Fake Renderer";
    std::string version = "OpenGL ES 3.2 Fake 1.0";
    std::vector<std::string> extensions;
    std::map<GLenum, GLint> integers; // GL_NUM_EXTENSIONS follows the list
    std::vector<GLenum> pendingErrors;
    std::string shaderLog; // empty: the compile fails without a log
    // Core names the fake does not export.
    std::vector<std::string> missingCoreNames;

    std::vector<std::string> askedExtensionNames;

    static FakeGles* Current();
    // What the extension loader answers for every name.
    static void* ExtensionStub();
};
