/*
 * Compares the JSON text of event envelopes character by character, so the order of the fields is
 * part of what is checked. It covers a plain event with and without version and prefix, and the
 * event that reports a failed delete.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Connect/CloudServiceEvent.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

std::string Envelope(CloudServiceEvent& event, uint32_t version, const char* prefix)
{
    core::string out;
    SerializeEnvelope(event, out, version, prefix);
    return Std(out);
}

TEST(CloudServiceEvents, EnvelopesCarryTheTypeThenTheFieldsOrAVersionedMessage)
{
    CloudServiceEvent event("appStart", 0);
    event.timestamp = 1700000000123ull;
    // Version 0 puts the fields beside the type. Any other version tested adds a suffix to the
    // type, such as .v2, and moves the fields into msg.
    EXPECT_EQ(Envelope(event, 0, nullptr), "{\"type\":\"appStart\",\"ts\":1700000000123}");
    EXPECT_EQ(Envelope(event, 2, nullptr), "{\"type\":\"appStart.v2\",\"msg\":{\"ts\":1700000000123}}");
    EXPECT_EQ(Envelope(event, 1, "analytics"), "{\"type\":\"analytics.appStart.v1\",\"msg\":{\"ts\":1700000000123}}");
    CloudServiceEvent quoted("a\"b", 0);
    // An empty prefix acts like a null one, with no leading dot, and the quote in the name is
    // escaped.
    EXPECT_EQ(Envelope(quoted, 0, ""), "{\"type\":\"a\\\"b\",\"ts\":0}");
}

TEST(CloudServiceEvents, TheDeleteFailureListsItsFolderAndBothFiles)
{
    DataErrorEvent error;
    EXPECT_EQ(Std(error.name), "error");
    EXPECT_EQ(error.flags, 1u);
    error.failure.path = "/data/ArchivedEvents";
    error.failure.folder = "12.00000001";
    // The values are name, result and locked, in the order in which they are written out.
    error.failure.files[0] = {core::string("e"), 1, 0};
    error.failure.files[1] = {core::string("s"), 0, 1};
    EXPECT_EQ(Envelope(error, 0, nullptr),
              "{\"type\":\"error\",\"ts\":0,\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"/data/ArchivedEvents\","
              "\"folder\":\"12.00000001\",\"files\":[{\"name\":\"e\",\"result\":1,\"locked\":0},{\"name\":\"s\",\"result\":0,\"locked\":1}]}}");
}
} // namespace
