/*
 * Writes small settings files into a temporary folder and checks which user ID ReadLegacyUserId
 * finds in them. Values builds the folder chain and the file, and Read passes the folder root with
 * the project name "proj", the same name Values puts in the path. A text without a usable ID and a
 * missing file both give an empty string, so callers cannot tell them apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Connect/StoredAnalyticsIdentity.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

class StoredIdentity : public ConnectFixture
{
protected:
    void Values(const std::string& serviceFolder, const std::string& text)
    {
        // Parents are made before children: the path grows by one part per call, ending as
        // /Kestu/proj/Analytics or /Kestu/proj/Cloud/Analytics under the temporary root.
        std::string path = m_Folder.Path();
        for (const std::string part : {"/Kestu", "/proj"})
            TemporaryFolder::MakeFolder(path += part);
        if (serviceFolder == "/Cloud/Analytics")
            TemporaryFolder::MakeFolder(path += "/Cloud");
        TemporaryFolder::MakeFolder(path += "/Analytics");
        TemporaryFolder::WriteFile(path + "/values", text);
    }
    std::string Read() { return Std(ReadLegacyUserId(core::string(m_Folder.Path().c_str()), core::string("proj"))); }
};

TEST_F(StoredIdentity, TheUserIdIsTheTextUpToTheNextQuote)
{
    // The match is literal: a space on either side of the colon gives no ID, and an opening quote
    // without a closing one gives an empty string instead of the rest of the text.
    const struct
    {
        const char* file;
        const char* id;
    } cases[] = {
        {"{\"a\":1,\"userid\":\"abc-123\",\"b\":2}", "abc-123"},
        {"{\"userid\":\"ab\\\"cd\"}", "ab\\"}, // an escaped quote ends it, backslash kept
        {"{\"userid\":\"unterminated", ""},
        {"{\"userid\" : \"spaced\"}", ""},
        {"{\"userid\": \"spaced\"}", ""},
        {"{\"userid\":\"\"}", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        Values("/Analytics", c.file);
        EXPECT_EQ(Read(), c.id) << c.file;
    }
}

TEST_F(StoredIdentity, TheSecondFolderAnswersWhenTheFirstHasNoFile)
{
    EXPECT_EQ(Read(), "");
    Values("/Cloud/Analytics", "{\"userid\":\"from-cloud\"}");
    EXPECT_EQ(Read(), "from-cloud");
    // The file under /Cloud is still there, so this answer shows that /Analytics takes precedence.
    Values("/Analytics", "{\"userid\":\"from-first\"}");
    EXPECT_EQ(Read(), "from-first");
}
} // namespace
