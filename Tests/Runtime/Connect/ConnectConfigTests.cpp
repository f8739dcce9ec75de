/*
 * Checks how the JSON of a connect section turns into a ConfigValue, and how that value feeds the
 * dispatcher settings. Most tests wrap members with Connect, read them over a default or prepared
 * ConfigValue with Read, and compare the members that should change with those that should keep
 * their values. The request and header tests start from a filled CommonHeader instead. The service
 * addresses are global state that a new ConfigValue picks up when it is constructed, so the test
 * that sets them also resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Connect/CommonHeader.h"
#include "Runtime/Connect/ConnectConfig.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;

namespace
{
// Copies the list into a standard vector, which EXPECT_EQ can compare with a literal list and
// print on failure.
std::vector<int32_t> List(const dynamic_array<int32_t>& list) { return std::vector<int32_t>(list.begin(), list.end()); }

// The config is taken by value, so the caller's object stays as it was and the result shows what
// the document changed on top of it.
ConfigValue Read(const std::string& document, ConfigValue config = ConfigValue())
{
    JSONReadTransfer reader(document.c_str());
    ReadConnectSection(config, reader);
    return config;
}

// The argument is the bare inside of the object, without braces: "enabled":2 becomes
// {"connect":{"enabled":2}}.
std::string Connect(const std::string& members) { return "{\"connect\":{" + members + "}}"; }

TEST(ConnectConfig, TheDefaultsAndTheConfiguredAddresses)
{
    const ConfigValue config;
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.protocolVersion, -1);
    EXPECT_EQ(List(config.appRunningTimeouts), (std::vector<int32_t>{60, 120, 120, 300, 600, 900}));
    EXPECT_EQ(List(config.session.dispatchRetry), (std::vector<int32_t>{1, 2, 30, 60, 120, 300}));
    EXPECT_EQ(config.session.resumeTimeout, 1800);
    const GroupingConfig& g = config.session.grouping;
    // The limits are compared as one list, so a failure prints them side by side. The archived
    // session expiry of 2592000 seconds is 30 days.
    EXPECT_EQ(std::vector<uint32_t>({g.maxNumInQueue, g.maxNumInGroup, g.minWaitNumInGroup, g.maxTimeout, g.archivedSessionExpiry,
                                     g.maxContinuousRequest, g.maxContinuousRequestTimeout}),
              std::vector<uint32_t>({300, 30, 1, 300, 2592000, 20, 60}));
    // Nothing leaves the machine unless the player is configured to.
    EXPECT_TRUE(config.eventsEndPoint.empty());
    EXPECT_TRUE(config.eventsNewEndPoint.empty());
    EXPECT_TRUE(config.configUrl.empty());

    // This is a reference to the shared addresses, so the assignment below changes what a
    // ConfigValue constructed afterwards starts with.
    ConnectServiceAddresses& addresses = GetConnectServiceAddresses();
    addresses = {core::string("http://127.0.0.1:1/v1/events"), core::string("http://127.0.0.1:2/v1/events"), core::string("http://127.0.0.1:3")};
    // Constructed while the addresses are set but checked after they are reset, which shows that
    // the value holds its own copies.
    const ConfigValue configured;
    // The reset comes before the checks. The first half of this test relies on empty addresses,
    // and so may other tests in the process.
    addresses = ConnectServiceAddresses();
    EXPECT_EQ(Std(configured.eventsEndPoint), "http://127.0.0.1:1/v1/events");
    EXPECT_EQ(Std(configured.eventsNewEndPoint), "http://127.0.0.1:2/v1/events");
    EXPECT_EQ(Std(configured.configUrl), "http://127.0.0.1:3");
}

// The limit counts the entries looked at, not those kept: twenty zeros followed by 7 yield
// nothing. Zeros among the first twenty are dropped, and a list left with no entries does not
// replace the previous one.
TEST(ConnectConfig, SecondListsTakeTheirFirstTwentyNonZeroEntries)
{
    std::string many;
    std::vector<int32_t> first20;
    for (int i = 1; i <= 25; ++i)
    {
        // The first number gets no comma, so the text runs 1,2,3 up to 25 while first20 stops at
        // 20.
        many += (i > 1 ? "," : "") + std::to_string(i);
        if (i <= 20)
            first20.push_back(i);
    }
    // Empty: the list read keeps the previous one.
    const std::pair<std::string, std::vector<int32_t>> cases[] = {
        {"[0,0]", {}},
        {"[0,45,0,90]", {45, 90}},
        {"[" + many + "]", first20},
        {"[]", {}},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7]", {}}, // the 21st entry is never looked at
        {"null", {}},
    };
    // Supplies the expected list when nothing is taken: after [0,0] the running timeouts must
    // still be 60, 120, 120, 300, 600, 900.
    const ConfigValue defaults;
    for (const auto& [array, taken] : cases)
    {
        EXPECT_EQ(List(Read(Connect("\"app_running_timeout_in_sec\":" + array)).appRunningTimeouts),
                  taken.empty() ? List(defaults.appRunningTimeouts) : taken)
            << array;
        EXPECT_EQ(List(Read(Connect("\"session\":{\"dispatch_retry_in_sec\":" + array + "}")).session.dispatchRetry),
                  taken.empty() ? List(defaults.session.dispatchRetry) : taken)
            << array;
    }
}

// A case sets one member but lists all three results, so it also shows that the other two stay at
// their defaults of true, -1 and 1800.
TEST(ConnectConfig, ScalarsFollowTheReadRules)
{
    struct Case
    {
        const char* members;
        bool enabled;
        int32_t protocolVersion;
        int32_t resumeTimeout;
    };
    // Strings are converted, so "0" turns enabled off and "3" gives 3. A null gives false instead
    // of keeping the default true, and an array read as an integer gives 0 instead of -1. A resume
    // timeout of 0 keeps 1800, whereas a protocol version is taken as it comes, even -5.
    const Case cases[] = {
        {"\"enabled\":\"TRUE\"", true, -1, 1800},
        {"\"enabled\":\"0\"", false, -1, 1800},
        {"\"enabled\":2", true, -1, 1800},
        {"\"enabled\":false", false, -1, 1800},
        {"\"enabled\":null", false, -1, 1800},
        {"\"protocol_version\":-5", true, -5, 1800},
        {"\"protocol_version\":\"3\"", true, 3, 1800},
        {"\"protocol_version\":[1]", true, 0, 1800},
        {"\"session\":{\"resume_timeout_in_sec\":0}", true, -1, 1800},
        {"\"session\":{\"resume_timeout_in_sec\":60}", true, -1, 60},
    };
    for (const Case& c : cases)
    {
        const ConfigValue config = Read(Connect(c.members));
        EXPECT_EQ(config.enabled, c.enabled) << c.members;
        EXPECT_EQ(config.protocolVersion, c.protocolVersion) << c.members;
        EXPECT_EQ(config.session.resumeTimeout, c.resumeTimeout) << c.members;
    }

    // The group size is given as the string "7", so the conversion is checked for an unsigned
    // member two objects deep. The queue limit is not in the document and must keep 300.
    const ConfigValue nested = Read(Connect("\"events_end_point\":\"http://127.0.0.1/a\",\"session\":{\"grouping\":{\"max_num_in_group\":\"7\","
                                            "\"max_continuous_request\":3}}"));
    EXPECT_EQ(Std(nested.eventsEndPoint), "http://127.0.0.1/a");
    EXPECT_EQ(nested.session.grouping.maxNumInGroup, 7u);
    EXPECT_EQ(nested.session.grouping.maxContinuousRequest, 3u);
    EXPECT_EQ(nested.session.grouping.maxNumInQueue, 300u);
}

// The section counts only as an object under the connect key of a root object. A root array,
// another key, an array under connect and text that is not JSON leave the config alone, and
// neither configUrl nor config_url in the section sets the address.
TEST(ConnectConfig, DocumentsWithoutAConnectObjectChangeNothing)
{
    ConfigValue changed;
    // A value other than the default -1 also catches a reader that resets the config, not just one
    // that takes the 9.
    changed.protocolVersion = 4;
    for (const char* document : {"{}", "[{\"connect\":{\"protocol_version\":9}}]", "{\"prefs\":{\"protocol_version\":9}}",
                                 "{\"connect\":[1]}", "not json", "{\"connect\":{\"configUrl\":\"x\",\"config_url\":\"x\"}}"})
    {
        const ConfigValue config = Read(document, changed);
        EXPECT_EQ(config.protocolVersion, 4) << document;
        EXPECT_TRUE(config.configUrl.empty()) << document;
    }
}

// The session identifier 99 shows up in the JSON form only, since the request gets its own as an
// argument. debug_device is left unset: the request sends it as false, the JSON form leaves it
// out.
CommonHeader FilledCommon()
{
    CommonHeader common;
    common.appid = "cloud-1";
    common.userid = "u1";
    common.sessionid = 99;
    common.sdk_ver = "u6.1";
    common.platform = "iPhonePlayer";
    common.platformid = 8;
    common.localprojectid = "local-9";
    common.build_guid = "0123456789abcdef0123456789abcdef";
    common.deviceid = "DEV";
    return common;
}

// A vector keeps the order and any repeated names, which a map would lose, so the comparison
// checks the order of the headers too.
std::vector<std::pair<std::string, std::string>> Pairs(const HeaderHelper& headers)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const HeaderHelper::Pair& pair : headers.Pairs())
        pairs.emplace_back(Std(pair.name), Std(pair.value));
    return pairs;
}

TEST(ConnectConfig, TheConfigurationRequestNamesTheProjectAndCarriesTheIdentity)
{
    const CommonHeader common = FilledCommon();
    // The session header must come from the argument 12345678901234 and not from the 99 in the
    // common header. The number needs more than 32 bits, so a narrowing on the way would show.
    const RemoteConfigRequest request = MakeRemoteConfigRequest(core::string("http://127.0.0.1:5/config"), core::string("cloud-1"),
                                                                core::string("cloud-1"), common, 12345678901234ull, core::string("\"tag\""));
    EXPECT_EQ(Std(request.url), "http://127.0.0.1:5/config/cloud-1.json");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"platform", "iPhonePlayer"}, {"clouduserid", ""}, {"userid", "u1"}, {"debug_device", "false"}, {"platformid", "8"},
        {"deviceid", "DEV"}, {"sdk_ver", "u6.1"}, {"localprojectid", "local-9"}, {"appid", "cloud-1"}, {"sessionid", "12345678901234"},
        {"build_guid", "0123456789abcdef0123456789abcdef"}, {"If-None-Match", "\"tag\""}};
    EXPECT_EQ(Pairs(request.headers), expected);

    CommonHeader debug = common;
    debug.debug_device = true;
    // With local.x and an empty string as the project arguments, the path ends in
    // localproject.json. The empty tag leaves the If-None-Match header out altogether instead of
    // sending it empty.
    const RemoteConfigRequest local =
        MakeRemoteConfigRequest(core::string("http://127.0.0.1:5"), core::string("local.x"), core::string(), debug, 1, core::string());
    EXPECT_EQ(Std(local.url), "http://127.0.0.1:5/localproject.json");
    EXPECT_EQ(local.headers.Find("If-None-Match"), nullptr);
    // Stops the test here if the header is missing, because the next check dereferences the
    // pointer.
    ASSERT_NE(local.headers.Find("debug_device"), nullptr);
    EXPECT_EQ(Std(*local.headers.Find("debug_device")), "true");
}

TEST(ConnectConfig, TheDispatcherTakesTheOverridesBeforeTheConfiguredAddresses)
{
    ConfigValue config = Read(Connect("\"events_end_point\":\"http://127.0.0.1/object\",\"events_new_end_point\":\"http://127.0.0.1/line\","
                                      "\"session\":{\"dispatch_retry_in_sec\":[5,6],\"grouping\":{\"max_num_in_group\":12,"
                                      "\"archived_session_expiry_time_in_sec\":40,\"max_continuous_request\":2,"
                                      "\"max_continuous_request_timeout_in_sec\":9}}"));
    KestuEngine::CloudWebService::DispatchConfig dispatch;
    // No overrides are given, so both addresses come from the config. The last argument decides
    // formatKind: 0 gives 1 here, and 3 gives 2 further down.
    FillDispatchConfig(dispatch, config, DispatchAddresses(), 0);
    EXPECT_EQ(Std(dispatch.objectFormUrl), "http://127.0.0.1/object");
    EXPECT_EQ(Std(dispatch.lineFormUrl), "http://127.0.0.1/line");
    EXPECT_EQ(dispatch.formatKind, 1u);
    EXPECT_EQ(dispatch.maxEventsPerRequest, 12u);
    // The config holds signed seconds while the dispatcher holds unsigned ones, hence the other
    // element type in the expected list.
    EXPECT_EQ(std::vector<uint32_t>(dispatch.retryIntervals.begin(), dispatch.retryIntervals.end()), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(dispatch.expirySeconds, 40u);
    EXPECT_EQ(dispatch.continuousRequestLimit, 2u);
    EXPECT_EQ(dispatch.continuousWaitSeconds, 9u);
    EXPECT_EQ(Std(dispatch.headerKey), "header");

    // Fills the same object again, so the overrides must replace addresses that are already there.
    FillDispatchConfig(dispatch, config, {core::string("http://127.0.0.1/over"), core::string("http://127.0.0.1/over2")}, 3);
    EXPECT_EQ(Std(dispatch.objectFormUrl), "http://127.0.0.1/over");
    EXPECT_EQ(Std(dispatch.lineFormUrl), "http://127.0.0.1/over2");
    EXPECT_EQ(dispatch.formatKind, 2u);
}

TEST(CommonHeader, TheJsonFormLeavesOutTheUnsetMembers)
{
    CommonHeader common = FilledCommon();
    // The member order differs from that of the request headers, and the text is compared as a
    // whole, so moving a member breaks this check.
    EXPECT_EQ(Std(CommonHeaderToJson(common)), "{\"appid\":\"cloud-1\",\"userid\":\"u1\",\"sessionid\":99,\"platform\":\"iPhonePlayer\","
                                               "\"platformid\":8,\"sdk_ver\":\"u6.1\",\"localprojectid\":\"local-9\","
                                               "\"build_guid\":\"0123456789abcdef0123456789abcdef\",\"deviceid\":\"DEV\"}");
    CommonHeader bare;
    bare.debug_device = true;
    // The members from appid to sdk_ver are written even when empty or 0. The project, build and
    // device identifiers disappear when empty, and debug_device appears only when true.
    EXPECT_EQ(Std(CommonHeaderToJson(bare)),
              "{\"appid\":\"\",\"userid\":\"\",\"sessionid\":0,\"platform\":\"\",\"platformid\":0,\"sdk_ver\":\"\",\"debug_device\":true}");
}
} // namespace
