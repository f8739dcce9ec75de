#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/FakeGles.h"

// A layer over the fake GL, the process-wide capabilities and command line
// put back afterwards.
class GlesFakeTest : public ::testing::Test
{
protected:
    GlesFakeTest() : m_SavedCaps(GetGraphicsCaps()) {}
    ~GlesFakeTest() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetArguments({});
    }

    // The command line keeps the array, so it outlives the call.
    static void SetArguments(std::initializer_list<const char*> options)
    {
        static const char* argv[8];
        argv[0] = "kestu_tests";
        int argc = 1;
        for (const char* option : options)
            argv[argc++] = option;
        ParseCommandLine(argc, argv);
    }

    // Initialises the layer at the level over the fake; the caps tell the
    // level used. The driver lines it prints are kept off the console unless
    // the caller captures them itself.
    void Init(int32_t level, bool quiet = true)
    {
        std::optional<CapturedLog> log;
        if (quiet)
            log.emplace();
        layer.Init(level, gl.Resolver());
    }
    GraphicsCaps& Caps() { return GetGraphicsCaps(); }

    FakeGles gl;
    GlesLayer layer;

private:
    GraphicsCaps m_SavedCaps;
};
