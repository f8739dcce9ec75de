/*
 * Checks the preference functions over a defaults store kept in a property-list file, and the text
 * conversions of the platform layer. Each preference test points the standard store of the process
 * at a file in a folder of its own. Setting the path again stands for a restart of the program,
 * since the store then starts from what the file holds. A value therefore has to be synchronized
 * before that step to be found after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "Runtime/Platform/PlatformStrings.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The standard defaults over a file in a fresh folder, for one test.
class PlayerPreferencesTest : public ::testing::Test
{
protected:
    PlayerPreferencesTest() : path(folder.Join("Preferences/player.plist")) { NSUserDefaults::setStandardUserDefaultsPath(path); }
    // The destructor body runs before the members are destroyed, so the shared store has left this
    // file by the time the folder object goes.
    ~PlayerPreferencesTest() override { NSUserDefaults::setStandardUserDefaultsPath(""); }

    // A property list laid out by hand, as another writer of the store would.
    void WriteStore(const std::string& entries)
    {
        TemporaryFolder::MakeFolder(folder.Join("Preferences"));
        TemporaryFolder::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                         "<plist version=\"1.0\">\n<dict>\n" +
                                             entries + "</dict>\n</plist>\n");
        // The constructor has already set this path, when the file didn't exist yet. Setting it
        // again makes the store take up the entries just written.
        NSUserDefaults::setStandardUserDefaultsPath(path);
    }

    // Declared before path, because the constructor builds path from it and members are
    // initialized in the order of their declaration.
    TemporaryFolder folder;
    std::string path;
};

TEST_F(PlayerPreferencesTest, KeysWithAtSignsNameTheEntryWithUnderscores)
{
    EXPECT_EQ(UserDefaultsKey("name@host@x"), "name_host_x");
    // Written with one spelling and read with the other, then the reverse, so the replacement must
    // happen in both setter and getter. Two keys that differ just in @ and _ share one entry, and
    // the later write wins.
    EXPECT_TRUE(UserDefaultsSetString("player@name", "Ann"));
    EXPECT_EQ(UserDefaultsGetString("player_name", "none"), "Ann");
    EXPECT_TRUE(UserDefaultsSetString("player_name", "Bo"));
    EXPECT_EQ(UserDefaultsGetString("player@name", "none"), "Bo");
}

// A stored kind that doesn't match the reader gives the caller's default, just as a missing key
// does; there is no conversion between text and numbers.
TEST_F(PlayerPreferencesTest, EachReaderTakesOnlyItsOwnKindOfEntry)
{
    WriteStore("<key>digits</key><string>42</string>\n"
               "<key>small</key><integer>7</integer>\n"
               "<key>negative</key><integer>-12</integer>\n"
               "<key>wide</key><integer>4294967301</integer>\n"
               "<key>real</key><real>3.5</real>\n"
               "<key>flag</key><true/>\n"
               "<key>blob</key><data>AAEC</data>\n");
    struct IntCase
    {
        const char* key;
        int32_t expected;
    };
    // The default passed below is -1, a value that no entry holds, so -1 means that the reader
    // passed the entry over.
    const IntCase intCases[] = {
        {"digits", -1},   // stored text is never parsed
        {"small", 7},
        {"negative", -12},
        {"wide", 5},      // 2^32 + 5 cut to 32 bits
        {"real", -1},
        {"flag", -1},
        {"blob", -1},
        {"missing", -1},
    };
    for (const IntCase& entry : intCases)
        EXPECT_EQ(UserDefaultsGetInt(entry.key, -1), entry.expected) << entry.key;

    EXPECT_EQ(UserDefaultsGetString("digits", "default"), "42");
    for (const char* key : {"small", "real", "flag", "blob", "missing"})
        EXPECT_EQ(UserDefaultsGetString(key, "default"), "default") << key;
}

TEST_F(PlayerPreferencesTest, ValuesSurviveReopeningTheFileOnceSynchronized)
{
    UserDefaultsSetString("KestuGraphicsQuality", "3");
    UserDefaultsSetString("name", "Ann");
    // Goes through the defaults themselves, because the integer reader cuts to 32 bits and would
    // make 0 of 2^40. The file has to keep the full width.
    NSUserDefaults::standardUserDefaults().setInteger(int64_t(1) << 40, "big");
    UserDefaultsSynchronize();
    // Set after the synchronize, so it is in memory alone and must be gone once the file is opened
    // again.
    UserDefaultsSetString("unsaved", "lost");

    NSUserDefaults::setStandardUserDefaultsPath(path);
    EXPECT_EQ(UserDefaultsGetString("name", ""), "Ann");
    EXPECT_EQ(UserDefaultsGetString("KestuGraphicsQuality", ""), "3");
    // The quality was stored as the text "3" and is still text after reopening, so the integer
    // reader gives the default 9.
    EXPECT_EQ(UserDefaultsGetInt("KestuGraphicsQuality", 9), 9);
    const NSUserDefaultsValue big = NSUserDefaults::standardUserDefaults().valueForKey("big");
    EXPECT_EQ(big.objCType, NSUserDefaultsValue::kInt64Code);
    EXPECT_EQ(big.integer, int64_t(1) << 40);
    EXPECT_EQ(UserDefaultsGetString("unsaved", "gone"), "gone");
    EXPECT_EQ(TemporaryFolder::ReadFile(path).find("<key>name</key>") != std::string::npos, true);
}

TEST_F(PlayerPreferencesTest, AnUnreadableFileStartsEmptyAndIsReplacedAtTheNextWrite)
{
    TemporaryFolder::MakeFolder(folder.Join("Preferences"));
    TemporaryFolder::WriteFile(path, "not a property list");
    NSUserDefaults::setStandardUserDefaultsPath(path);
    // A file that can't be parsed counts as an empty store and raises no error.
    EXPECT_EQ(UserDefaultsGetString("name", "empty"), "empty");
    UserDefaultsSetString("name", "Ann");
    // Writes a whole new property list over the bad text; the reopening below proves that it can
    // be read.
    UserDefaultsSynchronize();
    NSUserDefaults::setStandardUserDefaultsPath(path);
    EXPECT_EQ(UserDefaultsGetString("name", ""), "Ann");
}

TEST(PlatformStrings, NullAndInvalidTextBecomeEmptyStrings)
{
    EXPECT_EQ(NSStringFromUTF8(nullptr), "");
    EXPECT_EQ(NSStringFromUTF8("caf\xc3\xa9"), "caf\xc3\xa9");
    // A lead byte cut short, an overlong form, a surrogate, a code point past U+10FFFF and a lone
    // continuation byte. Such text becomes empty and isn't repaired with replacement characters.
    for (const char* invalid : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"})
        EXPECT_EQ(NSStringFromUTF8(invalid), "") << invalid;
    // An absent string and an invalid one both end as empty text, so a caller can't tell the two
    // apart.
    EXPECT_EQ(StringFromNSString(std::nullopt), "");
    EXPECT_EQ(StringFromNSString(std::string("\xff")), "");
    EXPECT_EQ(StringFromNSString(std::string("Ann")), "Ann");
}
}
