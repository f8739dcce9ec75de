/*
 * Checks how FillCommonHeader and AddUploadHeaders behave without build settings, with a release
 * build and with a debug build. One test walks through the three cases in that order and fills the
 * same header each time. The debug flag comes from the BuildSettings in the manager slot, which
 * the fixture clears afterwards.
 */
#include <gtest/gtest.h>

#include "Runtime/Connect/CommonHeader.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Web/HeaderHelper.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;

namespace
{
class CommonHeaderFill : public ::testing::Test
{
protected:
    // The slot holds the address of a local in the test body, so a later test must not find it
    // there.
    void TearDown() override { SetGameManager(kManagerSlotBuildSettings, nullptr); }
};

TEST_F(CommonHeaderFill, TheApplicationFieldsAndTheBuildKind)
{
    CommonHeader common;
    // Set before the fill, so that an overwrite by FillCommonHeader would show.
    common.sessionid = 77;
    FillCommonHeader(common, core::string("cloud-1"), core::string("00ff"), core::string("user-1"));
    EXPECT_EQ(Std(common.appid), "cloud-1");
    EXPECT_EQ(Std(common.localprojectid), "00ff");
    EXPECT_EQ(Std(common.userid), "user-1");
    EXPECT_EQ(Std(common.sdk_ver), std::string("u") + GetEngineVersionString());
    EXPECT_EQ(Std(common.platform), "iPhonePlayer");
    EXPECT_EQ(common.platformid, 8u);
    EXPECT_EQ(common.sessionid, 77u) << "the session is the client's own";
    EXPECT_FALSE(common.debug_device) << "no build settings";
    HeaderHelper none;
    AddUploadHeaders(none);
    EXPECT_EQ(none.Size(), 0u);

    BuildSettings build(kMemDefault);
    build.isDebugBuild = false;
    SetGameManager(kManagerSlotBuildSettings, &build);
    FillCommonHeader(common, core::string("cloud-1"), core::string("00ff"), core::string("user-1"));
    EXPECT_FALSE(common.debug_device);
    // A false flag leaves the key out of the JSON altogether.
    EXPECT_EQ(Std(CommonHeaderToJson(common)).find("debug_device"), std::string::npos) << "a release build";
    AddUploadHeaders(none);
    EXPECT_EQ(none.Size(), 0u);

    // The slot still points at this object, so the change needs no second SetGameManager.
    build.isDebugBuild = true;
    FillCommonHeader(common, core::string("cloud-1"), core::string("00ff"), core::string("user-1"));
    EXPECT_TRUE(common.debug_device);
    HeaderHelper debug;
    AddUploadHeaders(debug);
    ASSERT_EQ(debug.Size(), 1u);
    ASSERT_NE(debug.Find("debug_device"), nullptr);
    EXPECT_EQ(Std(*debug.Find("debug_device")), "true");
}
} // namespace
