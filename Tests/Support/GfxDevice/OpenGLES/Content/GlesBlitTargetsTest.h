#pragma once
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"

// GlesContentTest for blits into render textures: the dynamic buffers'
// frame begun, the render-surface map made and the temporary pool (unless
// one exists); afterwards the back buffer is active again and both go.
class GlesBlitTargetsTest : public GlesContentTest
{
protected:
    using GlesContentTest::GlesContentTest;
    void SetUp() override;
    void TearDown() override;

private:
    bool m_OwnsPool = false;
};
