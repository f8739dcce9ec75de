#include "Runtime/Connect/CommonHeader.h"

#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

namespace KestuEngine::Connect
{
namespace
{
void TransferWhenNotEmpty(JSONWriteTransfer& writer, core::string& text, const char* name)
{
    if (!text.empty())
        writer.Transfer(text, name);
}
} // namespace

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
