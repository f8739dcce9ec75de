#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

class HeaderHelper;

// The record that heads every batch of the connect client's events.
namespace KestuEngine::Connect
{
struct CommonHeader
{
    core::string appid;
    core::string userid;
    uint64_t sessionid = 0;
    core::string sdk_ver;
    bool debug_device = false;
    core::string platform;
    uint32_t platformid = 0;
    core::string clouduserid; // never filled
    core::string localprojectid;
    core::string build_guid;
    core::string deviceid;
};

// Compact JSON: "appid", "userid", "sessionid", "platform", "platformid",
// "sdk_ver"; "debug_device" only when set; "localprojectid", "build_guid"
// and "deviceid" only when not empty.
core::string CommonHeaderToJson(CommonHeader& common);

// The fields of the application and the build: the identifiers given,
// "u<engine version>", the player's name and platform code, and whether the
// build settings mark a development build.
void FillCommonHeader(CommonHeader& common, const core::string& appId, const core::string& localProjectId, const core::string& userId);

// The headers of every upload: "debug_device" "true" for a development
// build, none otherwise.
void AddUploadHeaders(HeaderHelper& headers);
} // namespace KestuEngine::Connect
