/*
 * Checks reading of XML property lists and the bundle lookups that rest on them. One list text
 * serves both: it is parsed directly from memory, and it is written as Info.plist into a temporary
 * folder for NSBundle to find. Throughout, something absent or of the wrong kind is answered with
 * an empty result and not with an error.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/Foundation/PropertyList.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr const char* kInfoList = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>UILaunchStoryboardName</key><string>LaunchScreen-iPhone</string>
  <key>UIStatusBarHidden</key><true/>
  <key>Count</key><integer>3</integer>
  <key>Devices</key><array><string>a</string><string>b</string></array>
</dict>
</plist>
)";

TEST(PropertyList, XmlListsGiveTheirValuesByKindAndKey)
{
    const std::string text = kInfoList;
    std::unique_ptr<PropertyList> list = PropertyList::Parse(text.data(), text.size());
    ASSERT_NE(list, nullptr);
    const PropertyListNode root = list->Root();
    EXPECT_TRUE(root.IsDictionary());
    EXPECT_EQ(root.ObjectForKey("UILaunchStoryboardName").StringValue(), "LaunchScreen-iPhone");
    EXPECT_EQ(root.ObjectForKey("UIStatusBarHidden").BoolValue(), true);
    EXPECT_EQ(root.ObjectForKey("Count").IntegerValue(), 3u);
    EXPECT_EQ(root.ObjectForKey("Count").StringValue(), std::nullopt) << "values of another kind are absent";
    const PropertyListNode devices = root.ObjectForKey("Devices");
    ASSERT_EQ(devices.Count(), 2u);
    EXPECT_EQ(devices.ObjectAtIndex(1).StringValue(), "b");
    EXPECT_FALSE(devices.ObjectAtIndex(2).IsValid());
    EXPECT_FALSE(root.ObjectForKey("Missing").IsValid());
    // A lookup on an invalid node gives another invalid node, so callers can chain keys and test
    // only the end.
    EXPECT_FALSE(root.ObjectForKey("Missing").ObjectForKey("Deeper").IsValid());
}

TEST(PropertyList, BytesThatAreNoListGiveNone)
{
    // The three inputs fail in different ways: no markup at all, a dictionary cut off before its
    // value, and no bytes.
    for (const std::string& text : {std::string("plain text"), std::string("<plist><dict><key>a</key>"), std::string()})
        EXPECT_EQ(PropertyList::Parse(text.data(), text.size()), nullptr) << text;
}

TEST(NSBundle, ResourcesAndInfoEntriesComeFromTheBundleFolder)
{
    TemporaryFolder folder;
    TemporaryFolder::WriteFile(folder.Join("Info.plist"), kInfoList);
    TemporaryFolder::WriteFile(folder.Join("embedded.mobileprovision"), "profile");
    TemporaryFolder::MakeFolder(folder.Join("Data.folder"));
    NSBundle bundle(folder.Path());
    EXPECT_EQ(bundle.pathForResource("embedded", "mobileprovision"), folder.Join("embedded.mobileprovision"));
    EXPECT_EQ(bundle.pathForResource("missing", "png"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("Data", "folder"), std::nullopt) << "folders are no resources";
    EXPECT_EQ(bundle.infoDictionaryString("UILaunchStoryboardName"), "LaunchScreen-iPhone");
    // The key exists but holds a boolean, and a string lookup does not convert it.
    EXPECT_EQ(bundle.infoDictionaryString("UIStatusBarHidden"), std::nullopt);

    // This folder was never created. Building the bundle still works, and its lookups simply find
    // nothing.
    NSBundle empty(folder.Join("nowhere"));
    EXPECT_EQ(empty.infoDictionaryString("UILaunchStoryboardName"), std::nullopt);
}
}
