/*
 * Exercises the path from a configuration document to the code that reads its sections:
 * DispatchConfigToListeners takes the text and hands top-level members to the listeners registered
 * under their keys. The first tests use simple listeners, the later ones register RemotePrefs,
 * which keeps typed values and reports a change through a callback. That callback runs from the
 * main-thread queue, so the fixture's Dispatch runs the queue before a test looks at the count.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Connect/ConfigListeners.h"
#include "Runtime/Connect/ConnectConfig.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;

namespace
{
// Hear is a plain function without an object of its own, so it gathers into this static list; a
// test that uses the list clears it first.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
void Hear(const void* tag, const core::string& key, JSONReadTransfer&)
{
    Heard().push_back(std::string(static_cast<const char*>(tag)) + ":" + Std(key));
}

TEST(ConfigListeners, SectionsReachTheirListenersInKeyOrder)
{
    Heard().clear();
    ConfigListenerMap map;
    map.AddConfigListener(core::string("prefs")).Register(&Hear, "a");
    map.AddConfigListener(core::string("connect")).Register(&Hear, "b");
    map.AddConfigListener(core::string("prefs")).Register(&Hear, "c");
    map.AddConfigListener(core::string("absent")).Register(&Hear, "d");
    // Keys are served in sorted order, not document order, so connect comes before prefs; within
    // prefs, a and c keep their order of registration. The 1 under connect still reaches its
    // listener, while d stays silent because absent is not in the document.
    map.DispatchConfigToListeners(core::string("{\"prefs\":{},\"connect\":1,\"other\":2}"));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b:connect", "a:prefs", "c:prefs"}));

    Heard().clear();
    map.DispatchConfigToListeners(core::string("[\"prefs\"]"));
    map.DispatchConfigToListeners(core::string("broken {"));
    EXPECT_TRUE(Heard().empty());
}

TEST(ConfigListeners, TheConnectSectionIsReadByItsListener)
{
    ConfigListenerMap map;
    ConfigValue config;
    map.AddConfigListener(core::string("connect")).Register(
        [](const void* record, const core::string&, JSONReadTransfer& reader) {
            // The record arrives as a pointer to const, but config itself is not const, so writing
            // through the cast is allowed.
            ReadConnectSection(*static_cast<ConfigValue*>(const_cast<void*>(record)), reader);
        },
        &config);
    map.DispatchConfigToListeners(core::string("{\"connect\":{\"protocol_version\":0}}"));
    EXPECT_EQ(config.protocolVersion, 0);
}

class RemotePrefsTest : public ::testing::Test
{
protected:
    static inline int s_Notified = 0;
    static void Notified(void*) { ++s_Notified; }
    void SetUp() override
    {
        s_Notified = 0;
        map.AddConfigListener(core::string("prefs")).Register(&RemotePrefs::OnRemotePrefs, &prefs);
    }
    void Dispatch(const char* text)
    {
        map.DispatchConfigToListeners(core::string(text));
        RunMainThreadCallbacks();
    }
    // Declared before map, so map and its entry pointing at prefs are destroyed first.
    RemotePrefs prefs{&Notified};
    ConfigListenerMap map;
};

TEST_F(RemotePrefsTest, EachKindOfValueIsKeptAndTheFirstOfARepeatedKeyWins)
{
    // Nine members leave four keys. The second level is ignored, 4294967296 is 2 to the power 32
    // and does not fit a 32-bit integer, and null, the list and the nested object are not kept.
    Dispatch("{\"prefs\":{\"level\":3,\"level\":4,\"speed\":1.5,\"big\":4294967296,\"hard\":true,\"name\":\"x\","
             "\"none\":null,\"list\":[1],\"nested\":{}}}");
    EXPECT_EQ(s_Notified, 1) << "scripts are told on the main thread";
    const std::map<core::string, RemotePrefValue> values = prefs.GetValues();
    std::vector<std::string> keys;
    for (const auto& [key, value] : values)
        keys.push_back(Std(key));
    EXPECT_EQ(keys, (std::vector<std::string>{"hard", "level", "name", "speed"}));
    EXPECT_EQ(values.at(core::string("level")).type, RemotePrefValue::kInteger);
    EXPECT_EQ(values.at(core::string("level")).integer, 3);
    EXPECT_EQ(values.at(core::string("speed")).type, RemotePrefValue::kFloat);
    EXPECT_EQ(values.at(core::string("speed")).real, 1.5);
    EXPECT_EQ(values.at(core::string("hard")).type, RemotePrefValue::kBoolean);
    EXPECT_TRUE(values.at(core::string("hard")).boolean);
    EXPECT_EQ(values.at(core::string("name")).type, RemotePrefValue::kText);
    EXPECT_EQ(Std(values.at(core::string("name")).text), "x");

    // A new section replaces the old one whole.
    Dispatch("{\"prefs\":{\"only\":\"y\"}}");
    EXPECT_EQ(prefs.GetValues().size(), 1u);
    EXPECT_EQ(s_Notified, 2);
}

TEST_F(RemotePrefsTest, APrefsMemberThatIsNoObjectChangesNothingAndTellsNobody)
{
    Dispatch("{\"prefs\":{\"kept\":1}}");
    // An array, a string, null and a number: the earlier value stays, and the count remains at 1
    // from the first dispatch.
    for (const char* document : {"{\"prefs\":[1,2]}", "{\"prefs\":\"x\"}", "{\"prefs\":null}", "{\"prefs\":7}"})
    {
        Dispatch(document);
        EXPECT_EQ(prefs.GetValues().size(), 1u) << document;
    }
    EXPECT_EQ(s_Notified, 1);

    // Another key's section never reaches the prefs.
    map.AddConfigListener(core::string("other")).Register(&RemotePrefs::OnRemotePrefs, &prefs);
    Dispatch("{\"other\":{\"a\":1}}");
    EXPECT_EQ(prefs.GetValues().count(core::string("kept")), 1u);
    EXPECT_EQ(s_Notified, 1);
}
} // namespace
