/*
 * Answers GL calls from the fields of the current fake object instead of a driver. GL entry points
 * carry no object argument, so the functions reach the fake through a shared pointer set by its
 * constructor. A loader gets the two resolvers, looks up names through them and then calls the
 * functions found. A fake must therefore be alive whenever a resolver or a function that reads the
 * fields is called.
 */
#include "Tests/Support/GfxDevice/OpenGLES/FakeGles.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
FakeGles* s_Current = nullptr;
// Holds the joined extension list, so the pointer handed out outlives the call; the next query for
// the list rewrites it.
std::string s_ExtensionText;

const GLubyte* FakeGetString(GLenum name)
{
    FakeGles& gl = *s_Current;
    const std::string* text = nullptr;
    switch (name)
    {
    case GL_VENDOR:
        text = &gl.vendor;
        break;
    case GL_RENDERER:
        text = &gl.renderer;
        break;
    case GL_VERSION:
        text = &gl.version;
        break;
    case GL_EXTENSIONS:
        s_ExtensionText.clear();
        // The separator goes before every name but the first: "A" and "B" give "A B", with no
        // trailing space.
        for (size_t i = 0; i < gl.extensions.size(); ++i)
            s_ExtensionText += (i == 0 ? "" : " ") + gl.extensions[i];
        text = &s_ExtensionText;
        break;
    default:
        return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(text->c_str());
}

const GLubyte* FakeGetStringi(GLenum name, GLuint index)
{
    FakeGles& gl = *s_Current;
    if (name != GL_EXTENSIONS || index >= gl.extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(gl.extensions[index].c_str());
}

void FakeGetIntegerv(GLenum name, GLint* value)
{
    FakeGles& gl = *s_Current;
    // Answered before the map is searched, so an entry for this name in integers has no effect.
    // Names not in the map give 0.
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = static_cast<GLint>(gl.extensions.size());
        return;
    }
    const auto found = gl.integers.find(name);
    *value = found != gl.integers.end() ? found->second : 0;
}

GLenum FakeGetError()
{
    FakeGles& gl = *s_Current;
    if (gl.pendingErrors.empty())
        return GL_NO_ERROR;
    // Each call takes the oldest error, so a caller that loops until GL_NO_ERROR comes to an end.
    const GLenum error = gl.pendingErrors.front();
    gl.pendingErrors.erase(gl.pendingErrors.begin());
    return error;
}

void FakeGetShaderPrecisionFormat(GLenum, GLenum, GLint* range, GLint* precision)
{
    // The range and precision of a 32-bit float, whichever shader and precision type is asked
    // about.
    range[0] = range[1] = 127;
    *precision = 23;
}

GLuint FakeCreateShader(GLenum)
{
    // Any value but 0 will do: GL uses 0 for a failed creation, and the caller should get as far
    // as the compile.
    return 7;
}
void FakeShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
void FakeCompileShader(GLuint) {}
void FakeDeleteShader(GLuint) {}
void FakeGetShaderiv(GLuint, GLenum name, GLint* value)
{
    const FakeGles& gl = *s_Current;
    switch (name)
    {
    case GL_COMPILE_STATUS:
        *value = GL_FALSE;
        break;
    // GL counts the terminator in the length: the log "bad" gives 4, while an empty log gives 0.
    case GL_INFO_LOG_LENGTH:
        *value = gl.shaderLog.empty() ? 0 : static_cast<GLint>(gl.shaderLog.size() + 1);
        break;
    default:
        *value = 0;
    }
}
void FakeGetShaderInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log)
{
    // With the size reported above, the copy includes the terminator; a smaller size would cut the
    // log off without one.
    std::strncpy(log, s_Current->shaderLog.c_str(), static_cast<size_t>(size));
}
void FakeGenericCall() {}
// Separate from the generic call, so a test can tell from the pointer that the extension loader
// answered.
void FakeExtensionStub() {}

struct FakeEntry
{
    const char* name;
    void* address;
};
const FakeEntry kEntries[] = {
    {"glGetString", reinterpret_cast<void*>(&FakeGetString)},
    {"glGetStringi", reinterpret_cast<void*>(&FakeGetStringi)},
    {"glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv)},
    {"glGetError", reinterpret_cast<void*>(&FakeGetError)},
    {"glGetShaderPrecisionFormat", reinterpret_cast<void*>(&FakeGetShaderPrecisionFormat)},
    {"glCreateShader", reinterpret_cast<void*>(&FakeCreateShader)},
    {"glShaderSource", reinterpret_cast<void*>(&FakeShaderSource)},
    {"glCompileShader", reinterpret_cast<void*>(&FakeCompileShader)},
    {"glDeleteShader", reinterpret_cast<void*>(&FakeDeleteShader)},
    {"glGetShaderiv", reinterpret_cast<void*>(&FakeGetShaderiv)},
    {"glGetShaderInfoLog", reinterpret_cast<void*>(&FakeGetShaderInfoLog)},
};

// Every other core name exists as a call that does nothing, so the table
// fills as on a real driver.
void* ResolveCore(const char* name)
{
    FakeGles& gl = *s_Current;
    // Checked before the table, so a test can also withhold the functions that have scripted
    // answers.
    if (std::find(gl.missingCoreNames.begin(), gl.missingCoreNames.end(), name) != gl.missingCoreNames.end())
        return nullptr;
    for (const FakeEntry& entry : kEntries)
        if (std::strcmp(entry.name, name) == 0)
            return entry.address;
    return reinterpret_cast<void*>(&FakeGenericCall);
}

void* ResolveExtension(const char* name)
{
    // Names are noted in the order asked, repeats included.
    s_Current->askedExtensionNames.push_back(name);
    return reinterpret_cast<void*>(&FakeExtensionStub);
}
} // namespace

FakeGles::FakeGles()
{
    s_Current = this;
}

FakeGles::~FakeGles()
{
    // A fake that is no longer current leaves the newer one in place.
    if (s_Current == this)
        s_Current = nullptr;
}

FakeGles* FakeGles::Current()
{
    return s_Current;
}

void* FakeGles::ExtensionStub()
{
    return reinterpret_cast<void*>(&FakeExtensionStub);
}

GlesProcResolver FakeGles::Resolver() const
{
    // The resolver holds plain functions and is not tied to this object: they use whichever fake
    // is current when called.
    return GlesProcResolver{&ResolveCore, &ResolveExtension};
}
