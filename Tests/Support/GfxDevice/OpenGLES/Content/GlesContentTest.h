#pragma once
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"

class Object;
class ScriptMapper;
class Shader;
class Texture2D;

// The OpenGL ES device test for the game's shaders: GLSL programs
// registered, the static vertex formats made, a script mapper and (unless
// one exists) the global pass context, and a frame begun. Every object kept
// with Keep is destroyed after the test, the last kept first, before the
// frame's end hook and the device go.
class GlesContentTest : public GlesDeviceTest
{
protected:
    using GlesDeviceTest::GlesDeviceTest;

    void SetUp() override;
    void TearDown() override;
    // Runs after the frame ends, before the kept objects are destroyed.
    virtual void AfterFrame() {}
    // Set up and not skipped: the device is in its frame.
    bool Ready() const { return m_Mapper != nullptr; }

    // A shader of Content/Shaders read from its .json file, awake and kept.
    Shader* ReadContentShader(const char* file);
    // The same, also found by its name through the script mapper.
    Shader* MapContentShader(const char* file);
    // A 4 x 4 texture of one colour, point-sampled, kept.
    Texture2D* FlatTexture(ColorRGBA32 color);
    template <class T>
    T* Keep(T* object)
    {
        KeepObject(object);
        return object;
    }

private:
    void KeepObject(Object* object);

    ScriptMapper* m_Mapper = nullptr;
    std::vector<InstanceID> m_Made;
    bool m_OwnsContext = false;
};
