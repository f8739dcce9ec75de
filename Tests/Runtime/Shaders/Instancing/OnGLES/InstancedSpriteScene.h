/*
 * Builds two small GLSL shaders, a shared quad and a list of render nodes, then draws the same
 * nodes along two routes whose pixels can be compared. Make has to succeed first, because both
 * draws use the shaders and buffers it creates and the instanced one also uses the layout it
 * derives from the selected programs. SetSprites then fills parallel vectors in which index i
 * means the same sprite throughout. The instanced route hands the nodes to the layout, while the
 * other pairs each node's matrix with a property sheet. Destroy gives back the sheets, buffers and
 * shaders.
 */
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tools/ShaderWriter/ShaderSource.h"

// Sprite-like render nodes on the OpenGL ES device: squares of one quad
// mesh, each with its world matrix, colour and flips. Drawn instanced (the
// per-instance arrays of a "KestuInstancing" buffer, DrawNodes in batches)
// or one draw each (the node's matrix and its own colour and flip values
// per draw), both after one pass application. Shared by the Mesa tests and
// the instancing benchmark; the caller owns the device, the frame and the
// object model.

constexpr int32_t kSpriteSceneMaxInstances = 128;

// The text starts right after the opening parenthesis because #version has to come first in a GLSL
// source. gl_InstanceID restarts at 0 with each draw, so kestu_BaseInstanceID shifts it to the
// batch's first array element. The block takes 128 * (64 + 16 + 16) = 12288 bytes in std140, below
// the 16384 that OpenGL ES 3.0 guarantees. The array length 128 has to agree with
// kSpriteSceneMaxInstances, which Make checks.
constexpr const char* kInstancedSpriteProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_MatrixVP;
uniform highp float kestu_BaseInstanceID;
layout(std140) uniform KestuInstancing_Sprites
{
    highp mat4 kestu_ObjectToWorldArray[128];
    highp vec4 kestu_SpriteRendererColorArray[128];
    highp vec4 kestu_SpriteFlipArray[128];
};
out lowp vec4 xlv_COLOR;
void main()
{
    int i = int(kestu_BaseInstanceID) + gl_InstanceID;
    highp vec4 position = vec4(_glesVertex.xy * kestu_SpriteFlipArray[i].xy, _glesVertex.z, 1.0);
    xlv_COLOR = kestu_SpriteRendererColorArray[i];
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorldArray[i] * position);
}
#endif
#ifdef FRAGMENT
in lowp vec4 xlv_COLOR;
layout(location = 0) out lowp vec4 fragColor;
void main() { fragColor = xlv_COLOR; }
#endif
)";

// Does the same arithmetic in the same order as the instanced program, with plain uniforms in
// place of array elements. Keep the two in step, since the tests compare the resulting frames byte
// for byte.
constexpr const char* kSingleSpriteProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _Flip;
void main()
{
    highp vec4 position = vec4(_glesVertex.xy * _Flip.xy, _glesVertex.z, 1.0);
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * position);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _RendererColor;
layout(location = 0) out lowp vec4 fragColor;
void main() { fragColor = _RendererColor; }
#endif
)";

struct InstancedSpriteScene
{
    // Position and size are in world units: x and y give the centre and size the full edge length,
    // because the quad spans -0.5 to 0.5.
    struct Sprite
    {
        float x, y, size;
        ColorRGBAf color;
        bool flipX;
    };

    Shader* instanced = nullptr;
    Shader* single = nullptr;
    InstancingProps layout;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    std::vector<RenderNode> nodes;
    std::vector<InstancingEntry> entries;
    // Nodes point into this vector through customData, so it must not grow or be replaced while
    // they are in use. A copied scene would have nodes pointing at the source's elements.
    std::vector<SpriteNodeDrawData> drawData;
    std::vector<ShaderPropertySheet*> sheets;
    ShaderPassContext context;
    // Counts calls of SetUpQuad, not batches: 300 nodes drawn in three batches add 1. SetSprites
    // does not reset it.
    int32_t instancedDraws = 0;

    // The two shaders from texts written into the folder; false with the
    // reason when either does not build.
    bool Make(GfxDevice& device, const std::string& folder, std::string& error)
    {
        // Both builds run before the check. If one fails, the other's shader stays in its field
        // for Destroy to release; if both fail, the text of the second replaces the first in
        // error.
        instanced = MakeShader(folder, "Test/InstancedSprites", "instanced.glsl", kInstancedSpriteProgram, error);
        single = MakeShader(folder, "Test/SingleSprites", "single.glsl", kSingleSpriteProgram, error);
        if (instanced == nullptr || single == nullptr)
            return false;

        // A unit square around the origin, two triangles.
        const float corners[12] = {-0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f, -0.5f, 0.0f};
        // Both triangles share the diagonal from corner 0 to corner 2, so four vertices serve six
        // indices.
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc vertexDesc{};
        vertexDesc.size = sizeof(corners);
        vertexDesc.target = kGfxBufferTargetVertex;
        vertices = device.CreateBuffer(vertexDesc, corners, 0);
        GfxBufferDesc indexDesc{};
        indexDesc.size = sizeof(triangles);
        indexDesc.target = kGfxBufferTargetIndex;
        indices = device.CreateBuffer(indexDesc, triangles, 0);
        VertexChannelsInfo channels{};
        // Three floats at offset 0 of stream 0 make 12 bytes a vertex, the stride that both draw
        // routes pass with this buffer.
        channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        declaration = device.GetVertexDeclaration(channels);

        // The layout from the programs the instanced pass selects.
        ShaderSubProgram* programs[kShaderTypeCount] = {};
        // This application is made for its last argument, which receives the selected program of
        // each stage. The layout can only be built once those are known.
        ApplyPass(InstancedPass(), 0, instanced->GetRuntimeShader()->GetDefaultProperties(), context, instanced, 0, programs);
        const GpuProgramParameters* stages[kShaderTypeCount] = {};
        // A stage without a program stays null in the array given to Build.
        for (int32_t stage = 0; stage < kShaderTypeCount; ++stage)
            stages[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
        layout.Build(stages);
        layout.SetFallbackSheet(instanced->GetRuntimeShader()->GetDefaultProperties());
        // A mismatch means the array length in the shader text and the constant have drifted
        // apart, or the program's block was not read as expected, so the scene refuses to start.
        if (layout.GetMaxInstances() != kSpriteSceneMaxInstances)
        {
            error = "the instanced program gives " + std::to_string(layout.GetMaxInstances()) + " instances";
            return false;
        }
        return true;
    }

    // Works after a failed Make too, since the buffer and shader pointers start out null and are
    // tested here. They are set back to null, so a second call does not release them again.
    void Destroy(GfxDevice& device)
    {
        ClearSprites();
        if (vertices != nullptr)
            device.DeleteBuffer(vertices);
        if (indices != nullptr)
            device.DeleteBuffer(indices);
        vertices = indices = nullptr;
        for (Shader* shader : {instanced, single})
        {
            if (shader != nullptr)
                Object::DestroyObjectImmediately(shader);
        }
        instanced = single = nullptr;
    }

    void SetSprites(const std::vector<Sprite>& sprites)
    {
        ClearSprites();
        // Both vectors get their full size before the loop takes addresses of drawData elements;
        // growing them inside it could move the elements and leave customData dangling.
        nodes.assign(sprites.size(), RenderNode{});
        drawData.assign(sprites.size(), SpriteNodeDrawData{});
        FastPropertyName colorName;
        colorName.Init("_RendererColor");
        FastPropertyName flipName;
        flipName.Init("_Flip");
        for (size_t i = 0; i < sprites.size(); ++i)
        {
            const Sprite& sprite = sprites[i];
            RenderNode& node = nodes[i];
            node.worldMatrix.SetIdentity();
            // Scale sits on the diagonal and translation in column 3. A sprite at x 40 with size 8
            // takes the corner at -0.5 to 40 - 4 = 36.
            node.worldMatrix.Get(0, 0) = sprite.size;
            node.worldMatrix.Get(1, 1) = sprite.size;
            node.worldMatrix.Get(0, 3) = sprite.x;
            node.worldMatrix.Get(1, 3) = sprite.y;
            // The nodes share one key because they draw the same quad.
            node.meshKey = 1;
            drawData[i].color = sprite.color;
            drawData[i].flipX = sprite.flipX;
            node.customData = &drawData[i];
            entries.push_back(InstancingEntry{static_cast<int32_t>(i), 0});

            // What the one-draw path reads: the colour and flip per node.
            ShaderPropertySheet* sheet = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
            sheet->SetVector(colorName, Vector4f(sprite.color.r, sprite.color.g, sprite.color.b, sprite.color.a), 0);
            // Only x and y are read by the shader. A flipped sprite gets (-1, 1), which mirrors it
            // about its own centre; the quad is symmetric, so it covers the same area.
            sheet->SetVector(flipName, Vector4f(sprite.flipX ? -1.0f : 1.0f, 1.0f, 0.0f, 0.0f), 0);
            sheets.push_back(sheet);
        }
    }

    void DrawInstanced(GfxDevice&)
    {
        ApplyPass(InstancedPass(), 0, instanced->GetRuntimeShader()->GetDefaultProperties(), context, instanced, 0, nullptr);
        // The scene travels as the untyped argument and comes back in SetUpQuad, which supplies
        // the geometry.
        layout.DrawNodes(nodes.data(), entries.data(), static_cast<int32_t>(entries.size()), this, &SetUpQuad);
    }

    void DrawOneEach(GfxDevice& device)
    {
        Plexform::Pass& pass = *single->GetRuntimeShader()->GetSubShader(0)->GetPass(0);
        // The pass is applied once for the whole loop; matrix and sheet are then the only state
        // that changes between draws.
        const uint32_t channels = ApplyPass(pass, 0, single->GetRuntimeShader()->GetDefaultProperties(), context, single, 0, nullptr);
        if (channels == kApplyPassNothingToDraw)
            return;
        const DrawBuffersRange range = QuadRange();
        const VertexStreamSource streams[1] = {{vertices, 12, 0}};
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // The matrix and the sheet have to be set before the draw that uses them, otherwise a
            // sprite would appear with the previous node's values.
            device.SetWorldMatrix(nodes[i].worldMatrix);
            device.SetShaderPropertiesShared(*sheets[i]);
            device.DrawBuffers(indices, streams, 1, &range, 1, declaration, kShaderChannelMaskVertex);
        }
    }

private:
    Plexform::Pass& InstancedPass() const { return *instanced->GetRuntimeShader()->GetSubShader(0)->GetPass(0); }

    static DrawBuffersRange QuadRange()
    {
        DrawBuffersRange range{};
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.vertexCount = 4;
        return range;
    }

    // Callback for DrawNodes, static so that it can be passed as a plain function pointer. It
    // fills in the same buffers, stride and range that DrawOneEach uses, so the routes differ only
    // in how per-sprite values arrive.
    static bool SetUpQuad(const RenderNode&, void* argument, uint32_t, InstancedDrawSetup& setup)
    {
        InstancedSpriteScene& scene = *static_cast<InstancedSpriteScene*>(argument);
        setup.streams.streams.indexBuffer = scene.indices;
        setup.streams.streams.streamCount = 1;
        setup.streams.streams.streams[0] = VertexStreamSource{scene.vertices, 12, 0};
        setup.streams.declaration = scene.declaration;
        setup.streams.availableChannels = kShaderChannelMaskVertex;
        setup.range = QuadRange();
        ++scene.instancedDraws;
        return true;
    }

    void ClearSprites()
    {
        // The vector holds raw pointers, so each sheet must be released before clear forgets it.
        for (ShaderPropertySheet* sheet : sheets)
            sheet->Release();
        sheets.clear();
        nodes.clear();
        entries.clear();
        drawData.clear();
    }

    // Takes a GLSL text the whole way to a loaded Shader: file, JSON source, serialized bytes,
    // object. Returns null with error set on failure. Name and file go into the JSON unescaped, so
    // they must not contain quotes or backslashes.
    static Shader* MakeShader(const std::string& folder, const std::string& name, const std::string& file, const char* program, std::string& error)
    {
        {
            // The inner block closes the file before ParseShaderSource looks in the folder for it.
            // Binary mode keeps the line ends as written.
            FILE* out = std::fopen((folder + "/" + file).c_str(), "wb");
            if (out == nullptr)
            {
                error = "cannot write " + file;
                return nullptr;
            }
            std::fwrite(program, 1, std::strlen(program), out);
            std::fclose(out);
        }
        const std::string json = R"({"name": ")" + name +
                                 R"(", "subShaders": [{"passes": [{"name": "P", "state": {"zTest": 8, "zWrite": 0, "culling": 0}, "variants": [{"glsl": ")" +
                                 file + R"("}]}]}]})";
        ShaderSourceBuild build;
        if (!ParseShaderSource(json, folder, build, error))
            return nullptr;
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        Shader* shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The object is filled from the bytes first and then woken, the threaded step before the
        // main one; support and the runtime form are tested only after both.
        ReadObject<StreamReadTransfer>(*shader, bytes);
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(0);
        if (!shader->IsSupported() || shader->GetRuntimeShader() == nullptr)
        {
            error = name + " is not supported";
            Object::DestroyObjectImmediately(shader);
            return nullptr;
        }
        return shader;
    }
};
