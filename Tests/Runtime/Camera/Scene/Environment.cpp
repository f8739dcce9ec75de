#include "Runtime/Camera/Scene/RendererScene.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
class SceneEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        CreateRendererScene();
    }
    void TearDown() override { DestroyRendererScene(); }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new SceneEnvironment);
}
