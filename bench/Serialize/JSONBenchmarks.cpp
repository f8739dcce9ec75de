/*
 * Times writing and reading one fixed record as JSON, each in two ways. Every structure names its
 * members in a single templated Transfer that serves both directions, while the peer spells the
 * same members out in WriteByHand and again in ReadByHand. Both read benchmarks parse the text
 * WriteByHand makes from a default record, so its names, value kinds and hex form have to agree
 * with Transfer. Each benchmark owns its record and buffers, so they can run in any order.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

// One configuration record of the size the analytics client sends and reads:
// a dozen members of every kind the back ends carry, one nested group. Ours
// is the transfer function run through the JSON back ends; the peer is the
// same record written and read with RapidJSON's document API by hand.
namespace
{
// Has an "enabled" of its own, which does not clash with the outer record's because the group is
// written as a separate JSON object.
struct GroupingConfig
{
    DECLARE_SERIALIZE(GroupingConfig)
    uint32_t maxNumInGroup = 25;
    int32_t maxGroupTime = 600;
    bool enabled = true;
};

template <class TransferFunction>
void GroupingConfig::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxNumInGroup, "max_num_in_group");
    transfer.Transfer(maxGroupTime, "max_group_time");
    transfer.Transfer(enabled, "enabled");
}

struct SessionConfig
{
    DECLARE_SERIALIZE(SessionConfig)
    int32_t protocolVersion = 4;
    bool enabled = true;
    // The quotes are part of the value: JSON has to escape each one as \" when writing and undo
    // that when reading, so this string exercises the escaping path.
    core::string configEtag{"\"5f2b-17c3a9e0d5a1\""};
    core::string appVersion{"1.4.2"};
    core::string engineVersion{"kestu-2026.1"};
    uint64_t appInfoHash = 0x1234abcd5678ef90ull;
    uint32_t sessionCount = 17;
    int32_t timeout = 1800;
    bool appInstalled = true;
    dynamic_array<int32_t> eventLimits{10, 20, 40, 80, 160, 320};
    GroupingConfig grouping;
};

// The names here are repeated in WriteByHand and ReadByHand. A member added, renamed or retyped in
// one place only would leave the two sides timing different records.
template <class TransferFunction>
void SessionConfig::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(protocolVersion, "protocol_version");
    transfer.Transfer(enabled, "enabled");
    transfer.Transfer(configEtag, "config_etag");
    transfer.Transfer(appVersion, "app_ver");
    transfer.Transfer(engineVersion, "engine_ver");
    transfer.Transfer(appInfoHash, "app_info_hash", kMetaFlagUInt64AsHex);
    transfer.Transfer(sessionCount, "session_count");
    transfer.Transfer(timeout, "timeout");
    transfer.Transfer(appInstalled, "app_installed");
    transfer.Transfer(eventLimits, "event_limits");
    transfer.Transfer(grouping, "grouping");
}

// ---- the peer: RapidJSON by hand ---------------------------------------------

void WriteByHand(const SessionConfig& config, std::string& output)
{
    rapidjson::Document document;
    document.SetObject();
    // The allocator belongs to the document, so keys, strings and arrays built from it are valid
    // only as long as the document lives.
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    // Member names are copied, as the back end copies them.
    auto add = [&](rapidjson::Value& object, const char* name, rapidjson::Value value) {
        rapidjson::Value key(name, allocator);
        // AddMember moves the key and the value into the object and leaves both null, which is why
        // the lambda takes the value by value.
        object.AddMember(key, value, allocator);
    };
    auto text = [&](const core::string& string) {
        return rapidjson::Value(string.c_str(), static_cast<rapidjson::SizeType>(string.size()), allocator);
    };
    add(document, "protocol_version", rapidjson::Value(config.protocolVersion));
    add(document, "enabled", rapidjson::Value(config.enabled));
    add(document, "config_etag", text(config.configEtag));
    add(document, "app_ver", text(config.appVersion));
    add(document, "engine_ver", text(config.engineVersion));
    static const char kDigits[] = "0123456789abcdef";
    char hex[16];
    // Digits follow the bytes in memory order, high half first, not the number as one would print
    // it. On a little-endian machine 0x1234abcd5678ef90 starts with byte 0x90 and becomes
    // "90ef7856cdab3412".
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&config.appInfoHash);
    for (int i = 0; i < 8; ++i)
    {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    // hex has no terminating zero, so the length of 16 must be passed.
    add(document, "app_info_hash", rapidjson::Value(hex, 16, allocator));
    add(document, "session_count", rapidjson::Value(config.sessionCount));
    add(document, "timeout", rapidjson::Value(config.timeout));
    add(document, "app_installed", rapidjson::Value(config.appInstalled));
    rapidjson::Value limits(rapidjson::kArrayType);
    for (int32_t limit : config.eventLimits)
        limits.PushBack(limit, allocator);
    // RapidJSON values have no copy constructor, so the finished array is moved in and must not be
    // used afterwards.
    add(document, "event_limits", std::move(limits));
    rapidjson::Value grouping(rapidjson::kObjectType);
    add(grouping, "max_num_in_group", rapidjson::Value(config.grouping.maxNumInGroup));
    add(grouping, "max_group_time", rapidjson::Value(config.grouping.maxGroupTime));
    add(grouping, "enabled", rapidjson::Value(config.grouping.enabled));
    add(document, "grouping", std::move(grouping));

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    // Replaces the previous text; a caller that keeps the string between calls lets its capacity
    // be reused.
    output.assign(buffer.GetString(), buffer.GetSize());
}

// Gives null for an absent name. The pointer refers into the object, so it must not outlive the
// document.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() ? &member->value : nullptr;
}

// A member that is absent or of another kind leaves the field of config as it was; for example, a
// "timeout" of 3000000000 fails IsInt and the old value stays.
void ReadByHand(const char* text, SessionConfig& config)
{
    rapidjson::Document document;
    document.Parse(text);
    // Text that fails to parse leaves the document null, so it ends here too, with config
    // untouched.
    if (!document.IsObject())
        return;
    if (const rapidjson::Value* v = Member(document, "protocol_version"); v && v->IsInt())
        config.protocolVersion = v->GetInt();
    if (const rapidjson::Value* v = Member(document, "enabled"); v && v->IsBool())
        config.enabled = v->GetBool();
    if (const rapidjson::Value* v = Member(document, "config_etag"); v && v->IsString())
        config.configEtag.assign(v->GetString(), v->GetStringLength());
    if (const rapidjson::Value* v = Member(document, "app_ver"); v && v->IsString())
        config.appVersion.assign(v->GetString(), v->GetStringLength());
    if (const rapidjson::Value* v = Member(document, "engine_ver"); v && v->IsString())
        config.engineVersion.assign(v->GetString(), v->GetStringLength());
    // The length check keeps the sixteen digit reads below inside the string; characters past the
    // sixteenth are ignored.
    if (const rapidjson::Value* v = Member(document, "app_info_hash"); v && v->IsString() && v->GetStringLength() >= 16)
    {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&config.appInfoHash);
        const char* digits = v->GetString();
        // Setting bit 0x20 folds upper case to lower, so 'E' and 'e' both give 14. With the loop
        // below, "90" gives 9 * 16 + 0 = 144, or 0x90, as the first byte in memory, mirroring
        // WriteByHand.
        auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<uint8_t>(value(digits[2 * i]) * 16 + value(digits[2 * i + 1]));
    }
    if (const rapidjson::Value* v = Member(document, "session_count"); v && v->IsUint())
        config.sessionCount = v->GetUint();
    if (const rapidjson::Value* v = Member(document, "timeout"); v && v->IsInt())
        config.timeout = v->GetInt();
    if (const rapidjson::Value* v = Member(document, "app_installed"); v && v->IsBool())
        config.appInstalled = v->GetBool();
    if (const rapidjson::Value* v = Member(document, "event_limits"); v && v->IsArray())
    {
        // The new elements hold no defined value until the loop fills them, so it must store
        // something for each one: an entry that is not an int becomes 0 instead of being skipped.
        config.eventLimits.resize_uninitialized(v->Size());
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
            config.eventLimits[i] = (*v)[i].IsInt() ? (*v)[i].GetInt() : 0;
    }
    if (const rapidjson::Value* group = Member(document, "grouping"); group && group->IsObject())
    {
        if (const rapidjson::Value* v = Member(*group, "max_num_in_group"); v && v->IsUint())
            config.grouping.maxNumInGroup = v->GetUint();
        if (const rapidjson::Value* v = Member(*group, "max_group_time"); v && v->IsInt())
            config.grouping.maxGroupTime = v->GetInt();
        if (const rapidjson::Value* v = Member(*group, "enabled"); v && v->IsBool())
            config.grouping.enabled = v->GetBool();
    }
}

// Called before the timed loops, so making the text is not part of the read figures.
std::string ConfigText()
{
    std::string text;
    WriteByHand(SessionConfig{}, text);
    return text;
}

void JSONWriteOurs(benchmark::State& state)
{
    SessionConfig config;
    core::string output;
    for (auto _ : state)
    {
        // Built anew in each pass, so its setup and teardown are timed, as the document's are in
        // WriteByHand; output stays outside the loop in both.
        JSONWriteTransfer writer;
        config.Transfer(writer);
        writer.OutputToString(output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JSONWriteOurs)->Name("JSON/Write/JSONWriteTransfer");

void JSONWriteByHand(benchmark::State& state)
{
    SessionConfig config;
    std::string output;
    for (auto _ : state)
    {
        WriteByHand(config, output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JSONWriteByHand)->Name("JSON/Write/RapidJSONByHand");

void JSONReadOurs(benchmark::State& state)
{
    const std::string text = ConfigText();
    // Kept across passes, so later reads overwrite a filled record and can reuse its string and
    // array storage. ReadByHand is measured the same way.
    SessionConfig config;
    for (auto _ : state)
    {
        JSONReadTransfer reader(text.c_str());
        config.Transfer(reader);
        // Makes the record count as used, so the compiler cannot drop the reads that fill it.
        benchmark::DoNotOptimize(&config);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JSONReadOurs)->Name("JSON/Read/JSONReadTransfer");

void JSONReadByHand(benchmark::State& state)
{
    const std::string text = ConfigText();
    SessionConfig config;
    for (auto _ : state)
    {
        ReadByHand(text.c_str(), config);
        benchmark::DoNotOptimize(&config);
    }
    // One item is one whole record, so the rate reads as records per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JSONReadByHand)->Name("JSON/Read/RapidJSONByHand");
} // namespace
