#include <gtest/gtest.h>

#include "Runtime/Web/WebRequestCodes.h"
#include "Runtime/Web/WebResponses.h"

namespace
{
TEST(StatusHelper, ClassifiesStatuses)
{
    struct Case
    {
        int64_t status;
        bool redirect, final, error;
    };
    const Case cases[] = {
        {100, false, false, false}, {101, false, false, false}, {200, false, true, false}, {300, true, false, false},
        {301, true, false, false},  {302, true, false, false},  {303, true, false, false}, {304, false, true, false},
        {305, true, false, false},  {306, false, true, false},  {307, true, false, false}, {308, true, false, false},
        {309, false, true, false},  {399, false, true, false},  {400, false, true, true},  {404, false, true, true},
        {503, false, true, true},   {-1, false, true, false},
    };
    for (const Case& c : cases)
    {
        StatusHelper response;
        EXPECT_EQ(response.GetStatus(), 0);
        response.SetStatus(c.status);
        EXPECT_EQ(response.IsRedirect(), c.redirect) << c.status;
        EXPECT_EQ(response.IsFinal(), c.final) << c.status;
        EXPECT_EQ(response.IsError(), c.error) << c.status;
    }
}

TEST(ResponseHelper, KeepsEveryResponseAndTheLastIsCurrent)
{
    ResponseHelper responses;
    EXPECT_EQ(responses.Current(), nullptr);
    responses.Append().SetStatus(302);
    responses.Current()->headers.Add(core::string("Location"), core::string("/next"), true);
    StatusHelper& last = responses.Append();
    EXPECT_EQ(last.GetStatus(), 0);
    EXPECT_EQ(last.headers.Size(), 0u);
    last.SetStatus(200);
    ASSERT_EQ(responses.All().size(), 2u);
    EXPECT_EQ(responses.All()[0].GetStatus(), 302);
    EXPECT_STREQ(responses.All()[0].headers.Find("location")->c_str(), "/next");
    EXPECT_EQ(responses.Current()->GetStatus(), 200);
}

TEST(RedirectHelper, SetLimitBoundsAndNegativeMeansNone)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.limit, 32);
    EXPECT_EQ(redirects.SetLimit(128), kWebRequestOK);
    EXPECT_EQ(redirects.SetLimit(129), kWebRequestRedirectLimitInvalid);
    EXPECT_EQ(redirects.limit, 128) << "a refused limit leaves the old one";
    EXPECT_EQ(redirects.SetLimit(-5), kWebRequestOK);
    EXPECT_EQ(redirects.limit, -1);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(redirects.OnRedirect(301), kWebRequestOK);

    RedirectHelper followed;
    followed.OnRedirect(302);
    followed.OnRedirect(307);
    EXPECT_EQ(followed.SetLimit(1), kWebRequestRedirectLimitInvalid);
    EXPECT_EQ(followed.SetLimit(2), kWebRequestOK);
    EXPECT_EQ(followed.SetLimit(-1), kWebRequestOK) << "no limit is never below the count";
}

TEST(RedirectHelper, OnlyRedirectStatusesCountAndTheOnePastTheLimitFails)
{
    RedirectHelper redirects;
    for (int64_t status : {200, 304, 306, 404, 100})
        EXPECT_EQ(redirects.OnRedirect(status), kWebRequestOK);
    EXPECT_EQ(redirects.count, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(redirects.OnRedirect(302), kWebRequestOK) << i;
    EXPECT_EQ(redirects.OnRedirect(302), kWebRequestRedirectLimitExceeded);

    RedirectHelper none;
    none.SetLimit(0);
    EXPECT_EQ(none.OnRedirect(308), kWebRequestRedirectLimitExceeded);
}
}
