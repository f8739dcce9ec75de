/*
 * Gives GLES compute tests a live context and short helpers that make resources, bind them for a
 * dispatch and read the results back. A test typically makes programs and buffers, calls one Bind
 * helper for each resource, dispatches, then checks values through Read or GL calls through a
 * GlesCallTrace. Bindings made by separate helper calls add up, so a read buffer and a written
 * buffer can be bound one after the other before the same dispatch. The Make helpers record what
 * they hand out, and TearDown releases it through the objects that SetUp built.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/ComputeKernelResources.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BarrierTrackerGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

// Compute kinds of buffer targets: one without a counter, one with.
constexpr uint32_t kStructuredBuffer = 0x04;
constexpr uint32_t kAppendBuffer = 0x10;
// Bind point of a random-write target that is an image.
constexpr int32_t kImageTarget = static_cast<int32_t>(0x80000000u);

// A GlesCompute over its own pool, textures and barrier tracker on Mesa (level 4
// unless a test says otherwise), with the buffers, programs and textures a
// test makes released afterwards. Shader bodies get "#version 310 es" first.
class GlesComputeTest : public GlesContextTest
{
protected:
    explicit GlesComputeTest(int32_t level = 4) : GlesContextTest(level) {}

    void SetUp() override
    {
        // Reflection names what it finds with property ids.
        propertyNames.Start();
        // The base may skip or fail the test. SetUp then returns with compute still null, which is
        // what TearDown checks.
        GlesContextTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        layer.ResetState(contexts);
        TextureIdMap::Initialize();
        // The pool and textures come first because the GlesCompute constructor takes both by
        // dereferenced pointer.
        pool.reset(new GlesBufferPool());
        textures.reset(new GlesDeviceTextures(layer));
        compute.reset(new GlesCompute(layer, *pool, barriers, *textures));
    }
    void TearDown() override
    {
        // Null means SetUp stopped early: nothing was registered and the texture id map was not
        // initialised, so there is nothing here to undo.
        if (compute != nullptr)
        {
            for (ComputeProgramHandle*& program : m_Programs)
                compute->DestroyComputeProgram(program);
            // Unregistering comes before the buffers are freed, as the id is read from the live
            // object. A buffer the test already unregistered passes through here a second time.
            for (const std::unique_ptr<BufferGLES>& buffer : m_Buffers)
                compute->UnregisterBuffer(buffer->GetDesc().bufferID);
            // The buffers were built on the pool, so they go while it still exists.
            m_Buffers.clear();
            for (TextureID texture : m_Textures)
                textures->DeleteTexture(texture);
            // Reverse order of creation, so that compute goes before the textures and pool it was
            // given.
            compute.reset();
            textures.reset();
            pool.reset();
            TextureIdMap::Destroy();
            propertyNames.Stop();
        }
        GlesContextTest::TearDown();
    }

    // Turns a name into the index that reflection reports, so a test can compare the two. It needs
    // propertyNames to be started.
    static int32_t Id(const char* name)
    {
        FastPropertyName id;
        id.Init(name);
        return id.index;
    }

    // A zero-filled compute buffer registered as the device registers it.
    ComputeBufferID MakeBuffer(uint64_t size, uint32_t target = kStructuredBuffer, const void* data = nullptr)
    {
        GfxBufferDesc desc{};
        desc.size = size;
        desc.target = target;
        desc.stride = 4;
        desc.bufferID = CreateComputeBufferID();
        // The vector holds pointers, so a BufferGLES keeps its address when the vector grows, and
        // the reference passed to RegisterBuffer stays valid.
        m_Buffers.emplace_back(new BufferGLES(*pool, desc, data));
        compute->RegisterBuffer(*m_Buffers.back());
        return desc.bufferID;
    }
    // Returns null when creation fails and records nothing then, so callers assert on the result
    // before using it.
    ComputeProgramHandle* MakeProgram(const std::string& body)
    {
        // GLSL allows only white space and comments before the version line, so it is put ahead of
        // the body, which may start with an extension directive.
        const std::string source = "#version 310 es\n" + body;
        ComputeProgramHandle* program = compute->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source.data()), source.size());
        if (program != nullptr)
            m_Programs.push_back(program);
        return program;
    }
    // An RGBA8 texture without contents.
    TextureID MakeTexture(int32_t width, int32_t height)
    {
        const TextureID texture = CreateTextureID();
        m_Textures.push_back(texture);
        textures->UploadTexture2D(texture, kTexDim2D, nullptr, 0, width, height, 8, 1);
        return texture;
    }
    // The two optional outputs are passed on as null when a test has no use for them.
    ComputeKernelResources Resolve(ComputeProgramHandle* program, ComputeKernelUniforms* uniforms = nullptr,
                                   ComputeConstantBufferDescs* constantBuffers = nullptr)
    {
        ComputeKernelResources kernel;
        compute->ResolveComputeProgramResources(program, &kernel, constantBuffers, uniforms, false);
        return kernel;
    }

    // The resource bindings of one dispatch, as the compute shader passes them.
    void BindWritten(ComputeBufferID buffer, int32_t binding, uint64_t counter = kNoComputeCounter)
    {
        // Only the last group, the written targets, has a count of one; the others are empty and
        // may pass null arrays.
        compute->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &buffer, &binding,
                                        nullptr, nullptr, &counter);
    }
    void BindRead(ComputeBufferID buffer, int32_t binding)
    {
        compute->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 1, &buffer, &binding, nullptr, 0, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    }
    void BindImage(TextureID texture, int32_t unit)
    {
        // The top bit tells an image from a buffer in the same target list, and the low bits hold
        // the unit: unit 2 gives 0x80000002.
        const int32_t binding = kImageTarget | unit;
        compute->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &texture, &binding,
                                        nullptr, nullptr, nullptr);
    }
    void BindSampled(TextureID texture, int32_t unit)
    {
        compute->UpdateComputeResources(1, &texture, &unit, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    }

    // The count is in elements, not bytes: four floats ask for 16 bytes.
    template <typename T = uint32_t>
    std::vector<T> Read(ComputeBufferID buffer, size_t count)
    {
        std::vector<T> values(count);
        compute->GetComputeBufferData(buffer, values.data(), count * sizeof(T), 0);
        return values;
    }

    // A call as the trace notes it.
    static std::string CallText(const char* name, std::initializer_list<long long> arguments)
    {
        // Arguments are written in decimal, enums included, so a name f with 1 and 2 gives "f(1,
        // 2)". Tests compare this text exactly.
        std::string text = std::string(name) + "(";
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            text += (it == arguments.begin() ? "" : ", ") + std::to_string(*it);
        return text + ")";
    }

    // The bits of every glMemoryBarrier the trace saw, in order.
    static std::vector<GLbitfield> Barriers(const GlesCallTrace& trace)
    {
        // The open bracket is part of the prefix, so a longer name such as glMemoryBarrierByRegion
        // does not match.
        static const std::string kPrefix = "glMemoryBarrier(";
        std::vector<GLbitfield> bits;
        for (const core::string& call : trace.GetCalls())
        {
            // The number is parsed up to the closing bracket: "glMemoryBarrier(512)" yields 512.
            // The trace is left as it was, so repeated calls report a running total until it is
            // cleared.
            const std::string text(call.c_str());
            if (text.compare(0, kPrefix.size(), kPrefix) == 0)
                bits.push_back(static_cast<GLbitfield>(std::strtoul(text.c_str() + kPrefix.size(), nullptr, 10)));
        }
        return bits;
    }

    BarrierTrackerGLES barriers;
    std::unique_ptr<GlesBufferPool> pool;
    std::unique_ptr<GlesDeviceTextures> textures;
    std::unique_ptr<GlesCompute> compute;

private:
    std::vector<std::unique_ptr<BufferGLES>> m_Buffers;
    std::vector<ComputeProgramHandle*> m_Programs;
    std::vector<TextureID> m_Textures;
    TestPropertyNames propertyNames;
};
