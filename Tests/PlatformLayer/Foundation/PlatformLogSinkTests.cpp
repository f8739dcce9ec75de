/*
 * Checks that log calls reach the installed sink as finished text with their level and line. The
 * fixture swaps in RecordingSink, which appends to a file-wide list, and puts the earlier sink
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Foundation/PlatformLogSink.h"

namespace
{
struct Received
{
    PlatformLogLevel level;
    std::string message;
    int line;
};
// Shared by all tests here because the sink is a plain function pointer and can't carry state.
// SetUp empties it.
std::vector<Received> s_Received;

void RecordingSink(PlatformLogLevel level, const char* message, int line) { s_Received.push_back({level, message, line}); }

class PlatformLogSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Received.clear();
        m_Previous = SetPlatformLogSink(&RecordingSink);
    }
    void TearDown() override { SetPlatformLogSink(m_Previous); }

    PlatformLogSink m_Previous = nullptr;
};

TEST_F(PlatformLogSinkTest, TheSinkGetsEachMessageFormattedWithItsLevelAndLine)
{
    PlatformLogTo(PlatformLogLevel::kError, 17, "EAGL: %s failed (EGL error 0x%04X)", "eglMakeCurrent", 0x3002);
    PLATFORM_LOG_WARNING("Input replay %s line %d: %s; the line is skipped", "a.txt", 3, "unknown kind");
    // Must stay directly below the warning, since the macro reports the line it stands on.
    const int warningLine = __LINE__ - 1;
    PlatformLogTo(PlatformLogLevel::kLog, 0, "%s", "");

    ASSERT_EQ(s_Received.size(), 3u);
    EXPECT_EQ(s_Received[0].level, PlatformLogLevel::kError);
    EXPECT_EQ(s_Received[0].message, "EAGL: eglMakeCurrent failed (EGL error 0x3002)");
    EXPECT_EQ(s_Received[0].line, 17);
    EXPECT_EQ(s_Received[1].level, PlatformLogLevel::kWarning);
    EXPECT_EQ(s_Received[1].message, "Input replay a.txt line 3: unknown kind; the line is skipped");
    EXPECT_EQ(s_Received[1].line, warningLine);
    EXPECT_EQ(s_Received[2].message, "");
}

TEST_F(PlatformLogSinkTest, AMessageLongerThanAnyFixedBufferArrivesWhole)
{
    // With 5000 characters in the path, a formatter that cuts at a fixed size would lose the end
    // of the sentence.
    const std::string path(5000, 'p');
    PLATFORM_LOG_ERROR("Input replay %s cannot be read", path.c_str());
    ASSERT_EQ(s_Received.size(), 1u);
    EXPECT_EQ(s_Received[0].message, "Input replay " + path + " cannot be read");
}

TEST_F(PlatformLogSinkTest, SettingASinkAnswersTheOneItReplaces)
{
    // Null is a valid sink to set, and the next call must report it as the one replaced.
    EXPECT_EQ(SetPlatformLogSink(nullptr), &RecordingSink);
    EXPECT_EQ(SetPlatformLogSink(&RecordingSink), nullptr);
}
}
