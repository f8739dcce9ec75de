#include "Tests/Runtime/Misc/MiscTestClasses.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

std::vector<InstanceID>& AwakenedObjects()
{
    static std::vector<InstanceID> log;
    return log;
}

namespace
{
class AwakenedObjectsReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { AwakenedObjects().clear(); }
};

const bool s_ResetInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AwakenedObjectsReset);
    return true;
}();
} // namespace

#define KESTU_MISC_ROW_STANDIN_BODY(Class, Row)                  \
    template <class TransferFunction>                            \
    void Class::Transfer(TransferFunction& transfer)             \
    {                                                            \
        Super::Transfer(transfer);                               \
    }                                                            \
    void (*Class::s_OnAwake)(Class & self) = nullptr;            \
    void Class::AwakeAfterLoad(int)                              \
    {                                                            \
        AwakenedObjects().push_back(GetInstanceID());            \
        if (s_OnAwake != nullptr)                                \
            s_OnAwake(*this);                                    \
    }                                                            \
    KESTU_IMPLEMENT_TRANSFER(Class)                              \
    KESTU_REGISTER_NATIVE_CLASS_AS(Class, Row);
void (*MiscTexture2D::s_OnAwake)(MiscTexture2D& self) = nullptr;
void MiscTexture2D::AwakeAfterLoad(int)
{
    AwakenedObjects().push_back(GetInstanceID());
    if (s_OnAwake != nullptr)
        s_OnAwake(*this);
}
KESTU_REGISTER_TEST_CLASS(MiscTexture2D, kMiscTextureClassID, false, nullptr);KESTU_MISC_ROW_STANDIN_BODY(MiscMaterial, Material)
KESTU_MISC_ROW_STANDIN_BODY(MiscFont, Font)
KESTU_MISC_ROW_STANDIN_BODY(MiscShader, Shader)
