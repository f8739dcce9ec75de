#include "Runtime/Connect/CommonHeader.h"

#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/PlatformIdentity.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Web/HeaderHelper.h"

namespace KestuEngine::Connect
{
namespace
{
void TransferWhenNotEmpty(JSONWriteTransfer& writer, core::string& text, const char* name)
{
    if (!text.empty())
        writer.Transfer(text, name);
}
bool IsDevelopmentBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}
} // namespace

void FillCommonHeader(CommonHeader& common, const core::string& appId, const core::string& localProjectId, const core::string& userId)
{
    common.appid = appId;
    common.sdk_ver = "u";
    common.sdk_ver += GetEngineVersionString();
    common.platform = GetPlayerName();
    common.platformid = static_cast<uint32_t>(GetRuntimePlatform());
    common.localprojectid = localProjectId;
    common.debug_device = IsDevelopmentBuild();
    common.userid = userId;
}

void AddUploadHeaders(HeaderHelper& headers)
{
    if (IsDevelopmentBuild())
        headers.Add(core::string("debug_device"), core::string("true"), true);
}

core::string CommonHeaderToJson(CommonHeader& common)
{
    JSONWriteTransfer writer;
    writer.Transfer(common.appid, "appid");
    writer.Transfer(common.userid, "userid");
    writer.Transfer(common.sessionid, "sessionid");
    writer.Transfer(common.platform, "platform");
    writer.Transfer(common.platformid, "platformid");
    writer.Transfer(common.sdk_ver, "sdk_ver");
    if (common.debug_device)
        writer.Transfer(common.debug_device, "debug_device");
    TransferWhenNotEmpty(writer, common.localprojectid, "localprojectid");
    TransferWhenNotEmpty(writer, common.build_guid, "build_guid");
    TransferWhenNotEmpty(writer, common.deviceid, "deviceid");
    core::string text;
    writer.OutputToString(text);
    return text;
}
} // namespace KestuEngine::Connect
