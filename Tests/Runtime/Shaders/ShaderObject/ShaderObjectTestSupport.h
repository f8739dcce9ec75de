#pragma once
#include <string>
#include <vector>

#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Shaders/RuntimeShaders/RuntimeShaderTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderSource.h"

// Shaders from JSON descriptions through the shader writer, read back as the
// loader reads them and listed in a script mapper of their own. The GLSL
// texts "ok.glsl" and "bad.glsl" make programs the fake back end accepts
// and rejects.
class ShaderObjectTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        GetGraphicsCaps().npotRenderTextures = 2; // grab passes can run
        TemporaryFolder::WriteFile(m_Folder.Join("ok.glsl"), "#ifdef VERTEX\nsupported\n#endif\n");
        TemporaryFolder::WriteFile(m_Folder.Join("bad.glsl"), "#ifdef VERTEX\nunsupported\n#endif\n");
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        // Shaders on the default run-time shader go before it does.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it); object != nullptr && object->GetInstanceID() != m_ErrorShader)
                Object::DestroyObjectImmediately(object);
        }
        Shader::DestroyDefaultRuntimeShader();
        UseAsErrorShader(nullptr);
        if (Object* error = Object::IDToPointer(m_ErrorShader))
            Object::DestroyObjectImmediately(error);
        SetGameManager(kManagerSlotScriptMapper, nullptr);
        Object::DestroyObjectImmediately(m_Mapper);
        RecordingDeviceTest::TearDown();
    }

    // The stream bytes of the described shader.
    std::vector<uint8_t> Write(const std::string& json)
    {
        ShaderSourceBuild build;
        std::string error;
        EXPECT_TRUE(ParseShaderSource(json, m_Folder.Path(), build, error)) << error;
        return WriteShaderSourceObject(build);
    }
    // Read as the loader reads it, listed under its name, not yet awake.
    Shader* Read(const std::string& json, bool listed = true)
    {
        Shader* shader = NewTestObject<Shader>();
        m_Made.push_back(shader->GetInstanceID());
        const std::vector<uint8_t> bytes = Write(json);
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*shader, bytes), bytes.size());
        shader->AwakeAfterLoadThreaded();
        if (listed)
        {
            m_Mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(shader->GetName()));
            m_Mapper->m_Shaders.RebuildNameIndex();
        }
        return shader;
    }
    Shader* Load(const std::string& json, bool listed = true)
    {
        Shader* shader = Read(json, listed);
        shader->AwakeAfterLoad(0);
        return shader;
    }
    // A solid error shader as the default run-time shader.
    Shader* InstallErrorShader()
    {
        Shader* error = Read(R"({"name": "Hidden/InternalErrorShader", "subShaders": [{"passes": [{"name": "ERROR", "variants": [{"glsl": "ok.glsl"}]}]}]})",
                             false);
        m_Made.pop_back();
        m_ErrorShader = error->GetInstanceID();
        UseAsErrorShader(error);
        return error;
    }

    TemporaryFolder m_Folder;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<InstanceID> m_Made;
    InstanceID m_ErrorShader = kInstanceIDNone;
};

// A one-pass shader description of the name, passes given as JSON.
inline std::string OneSubShader(const std::string& name, const std::string& passes, const std::string& extra = "")
{
    return "{\"name\": \"" + name + "\"" + extra + ", \"subShaders\": [{\"passes\": [" + passes + "]}]}";
}
inline std::string NormalPass(const std::string& name, const std::string& glsl = "ok.glsl", const std::string& extra = "")
{
    return "{\"name\": \"" + name + "\"" + extra + ", \"variants\": [{\"glsl\": \"" + glsl + "\"}]}";
}
