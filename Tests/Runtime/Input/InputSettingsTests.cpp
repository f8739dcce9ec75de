/*
 * Pins down the input settings: the default axes, their byte layout in a stream, and how old
 * versions, unknown button names and cut-off data are read. One table of expected rows serves the
 * defaults, the round trips and the upgraded settings, so the same values are demanded however the
 * axes came about. StoredInputManager holds axes under a chosen version number, which allows old
 * data to be built inside a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Tests/Runtime/Input/InputTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// An expected axis in readable form. Buttons are written as key names and compared through
// KeyToString, where an empty string means no button.
struct DefaultAxisRow
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int32_t axis;
};

// The order counts, since axes are compared by index. Type 0 is a button axis, 1 a mouse axis and
// 2 a joystick axis. Names may repeat: "Horizontal" comes once for keys and once for the joystick.
// The last three rows are the ones that settings of version 1 lack.
const DefaultAxisRow kExpectedDefaults[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0},
};

void ExpectAxisIs(const InputAxis& axis, const DefaultAxisRow& row)
{
    EXPECT_STREQ(axis.GetName().c_str(), row.name);
    // The hash is worked out again from the expected name, so an axis whose name was read without
    // refreshing its hash fails here.
    EXPECT_EQ(axis.GetNameHash(), InputAxis::HashName(row.name, std::strlen(row.name)));
    EXPECT_EQ(axis.type, row.type);
    EXPECT_STREQ(KeyToString(axis.positiveButton), row.positive);
    EXPECT_STREQ(KeyToString(axis.negativeButton), row.negative);
    EXPECT_STREQ(KeyToString(axis.altPositiveButton), row.altPositive);
    EXPECT_STREQ(KeyToString(axis.altNegativeButton), row.altNegative);
    EXPECT_EQ(axis.gravity, row.gravity);
    EXPECT_EQ(axis.dead, row.dead);
    EXPECT_EQ(axis.sensitivity, row.sensitivity);
    EXPECT_EQ(axis.snap, row.snap);
    EXPECT_EQ(axis.invert, row.invert);
    EXPECT_EQ(axis.axis, row.axis);
    EXPECT_EQ(axis.joyNum, 0);
    EXPECT_TRUE(axis.descriptiveName.empty());
    EXPECT_TRUE(axis.descriptiveNegativeName.empty());
}

void ExpectAxesEqual(const InputAxis& a, const InputAxis& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetNameHash(), b.GetNameHash());
    EXPECT_EQ(a.descriptiveName, b.descriptiveName);
    EXPECT_EQ(a.descriptiveNegativeName, b.descriptiveNegativeName);
    EXPECT_EQ(a.positiveButton, b.positiveButton);
    EXPECT_EQ(a.negativeButton, b.negativeButton);
    EXPECT_EQ(a.altPositiveButton, b.altPositiveButton);
    EXPECT_EQ(a.altNegativeButton, b.altNegativeButton);
    // The floats are compared exactly, because a binary round trip keeps their bits.
    EXPECT_EQ(a.gravity, b.gravity);
    EXPECT_EQ(a.dead, b.dead);
    EXPECT_EQ(a.sensitivity, b.sensitivity);
    EXPECT_EQ(a.snap, b.snap);
    EXPECT_EQ(a.invert, b.invert);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.axis, b.axis);
    EXPECT_EQ(a.joyNum, b.joyNum);
}

// The manager's axes as stored under the given class version.
struct StoredInputManager
{
    DECLARE_SERIALIZE(InputManager)
    int version = kInputManagerTransferVersion;
    dynamic_array<InputAxis> axes{kMemTempAlloc};
};

template <class TransferFunction>
void StoredInputManager::Transfer(TransferFunction& transfer)
{
    // Only the version number changes between stored variants. The axes go out in the same form,
    // so a different result after reading comes from the version alone.
    transfer.SetVersion(version);
    transfer.Transfer(axes, "m_Axes");
}

void ReadAsStoredVersion(const dynamic_array<InputAxis>& axes, InputManager& manager, int storedVersion)
{
    StoredInputManager stored;
    stored.version = storedVersion;
    stored.axes = axes;
    // Capture starts just before the read, so the log holds what the read itself reports.
    // Upgrading old settings is a normal event and must stay silent.
    CapturedLog log;
    ReadObjectUnderStoredLayout(manager, stored);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(InputSettings, TheDefaultAxesAreTheEighteenOfTheSettings)
{
    ScopedInputManager input;
    const dynamic_array<InputAxis>& axes = input->GetAxes();
    // The loop indexes the table by the number of axes, so a mismatch has to stop the test before
    // it reads past the end.
    ASSERT_EQ(axes.size(), std::size(kExpectedDefaults));
    for (size_t i = 0; i < axes.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectAxisIs(axes[i], kExpectedDefaults[i]);
    }
}

TEST(InputSettings, TheDefaultManagerReadsBackEqualThroughBothStreamReaders)
{
    ScopedInputManager original;
    const std::vector<uint8_t> native = WriteObject(*original);
    // The same manager is written in native and in swapped byte order. Equal sizes show that
    // swapping changes the order of bytes but not the layout.
    SwappingWriteTransfer swapping;
    const std::vector<uint8_t> swapped = WriteWith(swapping, *original);
    ASSERT_EQ(swapped.size(), native.size());

    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "native" : "swapped");
        InputManager* copy = CreateInputManager();
        // Emptied first, so that the axes found afterwards can only have come from the stream.
        copy->GetAxes().clear();
        const size_t consumed = pass == 0 ? ReadObject<StreamReadTransfer>(*copy, native)
                                          : ReadObject<SwappedStreamReadTransfer>(*copy, swapped);
        // The reader has to stop exactly at the last byte; a field read with the wrong size would
        // end short of it or beyond it.
        EXPECT_EQ(consumed, native.size());
        ASSERT_EQ(copy->GetAxes().size(), original->GetAxes().size());
        for (size_t i = 0; i < copy->GetAxes().size(); ++i)
        {
            SCOPED_TRACE(i);
            ExpectAxesEqual(copy->GetAxes()[i], original->GetAxes()[i]);
            ExpectAxisIs(copy->GetAxes()[i], kExpectedDefaults[i]);
        }
        // The test created this manager itself and must destroy it, unlike one held by
        // ScopedInputManager.
        Object::DestroyObjectImmediately(copy);
    }
}

TEST(InputSettings, OneAxisStreamsAsSevenStringsThreeFloatsTwoBytesPaddingAndThreeInts)
{
    ScopedInputManager input;
    InputAxis axis("Ab");
    axis.positiveButton = StringToKey("x");
    axis.descriptiveName = "Desc";
    axis.gravity = 1.5f;
    axis.snap = true;
    axis.type = 2;
    axis.axis = 3;
    axis.joyNum = 4;
    input->GetAxes().clear();
    input->GetAxes().push_back(axis);
    const std::vector<uint8_t> bytes = WriteObject(*input);

    // The expected bytes are put together by hand, so a layout change made in writer and reader
    // alike, which a round trip would miss, is caught here.
    std::vector<uint8_t> expected;
    // Copies the bytes as they lie in memory, so the expectation follows the native byte order of
    // the machine.
    auto int32 = [&](int32_t value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        expected.insert(expected.end(), p, p + 4);
    };
    // A string is a four-byte length, its characters without a terminator, and zeros up to the
    // next multiple of four. "Ab" takes 4 + 2 + 2 = 8 bytes, and an empty string takes just the 4
    // of its length.
    auto text = [&](const char* s) {
        const int32_t length = static_cast<int32_t>(std::strlen(s));
        int32(length);
        expected.insert(expected.end(), s, s + length);
        while (expected.size() % 4 != 0)
            expected.push_back(0);
    };
    // Passes on the bit pattern; converting the value instead would turn 1.5 into 1.
    auto real = [&](float value) {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        int32(bits);
    };
    int32(1);  // axis count
    text("Ab");
    text("Desc");
    text("");
    text("");   // negative
    text("x");  // positive
    text("");
    text("");
    real(1.5f);
    // Dead zone and sensitivity were not set above, so 0.001 and 0.1 are the values of a newly
    // made axis.
    real(0.001f);
    real(0.1f);
    expected.push_back(1);  // snap
    expected.push_back(0);  // invert
    // The two flags take one byte each, and two zero bytes bring the next integer back to a
    // multiple of four.
    expected.push_back(0);
    expected.push_back(0);
    // Type, axis and joystick number have different values here, so a swapped pair would show.
    int32(2);
    int32(3);
    int32(4);
    EXPECT_EQ(bytes, expected);
}

TEST(InputSettings, AStoredButtonNameOutsideTheTableReadsAsNoneAndWritesBackEmpty)
{
    ScopedInputManager input;
    input->GetAxes().clear();
    InputAxis axis("Fire");
    axis.positiveButton = StringToKey("space");
    input->GetAxes().push_back(axis);
    std::vector<uint8_t> bytes = WriteObject(*input);
    // The positive button's name is "space"; overwrite it in place with a
    // name of the same length that no key has.
    const char kStored[] = "space";
    // The search covers five characters and leaves out the terminating zero, because stored
    // strings have none.
    auto found = std::search(bytes.begin(), bytes.end(), kStored, kStored + 5);
    ASSERT_NE(found, bytes.end());
    std::memcpy(&*found, "mouse", 5);  // "mouse" alone names no key

    InputManager* copy = CreateInputManager();
    ReadObject<StreamReadTransfer>(*copy, bytes);
    ASSERT_EQ(copy->GetAxes().size(), 1u);
    // An unknown name becomes code 0, which means no button. The old name is therefore lost, and
    // the next write stores an empty string.
    EXPECT_EQ(copy->GetAxes()[0].positiveButton, 0);
    const std::vector<uint8_t> rewritten = WriteObject(*copy);
    EXPECT_EQ(std::search(rewritten.begin(), rewritten.end(), "mouse", "mouse" + 5), rewritten.end());
    Object::DestroyObjectImmediately(copy);
}

TEST(InputSettings, ReadingKeepsNoAxesBeyondTheStoredCount)
{
    ScopedInputManager stored;
    stored->GetAxes().clear();
    stored->GetAxes().push_back(InputAxis("One"));
    const std::vector<uint8_t> bytes = WriteObject(*stored);
    // This manager starts with the 18 default axes, so reading a count of 1 has to shrink the list
    // and not just overwrite its first element.
    ScopedInputManager reader;
    ReadObject<StreamReadTransfer>(*reader, bytes);
    ASSERT_EQ(reader->GetAxes().size(), 1u);
    EXPECT_EQ(reader->GetAxes()[0].GetName(), core::string("One"));
}

TEST(InputSettings, SettingsOfVersionOneGainSubmitAndCancelAndVersionTwoDoNot)
{
    ScopedInputManager stored;
    stored->GetAxes().resize(15);  // the axes before "Submit" and "Cancel" were defaults

    ScopedInputManager upgraded;
    // Version 1 settings get the missing axes added after the stored 15, in table order: two
    // "Submit" axes and then "Cancel".
    ReadAsStoredVersion(stored->GetAxes(), *upgraded, 1);
    ASSERT_EQ(upgraded->GetAxes().size(), 18u);
    for (size_t i = 0; i < 18; ++i)
    {
        SCOPED_TRACE(i);
        ExpectAxisIs(upgraded->GetAxes()[i], kExpectedDefaults[i]);
    }

    ScopedInputManager current;
    // The same 15 axes stored as version 2 stay 15. Otherwise a "Submit" axis removed on purpose
    // would come back with each load.
    ReadAsStoredVersion(stored->GetAxes(), *current, 2);
    EXPECT_EQ(current->GetAxes().size(), 15u);
}

TEST(InputSettings, TruncatedDataReadsAsFarAsItGoesWithoutFailing)
{
    ScopedInputManager stored;
    std::vector<uint8_t> bytes = WriteObject(*stored);
    // The cut falls inside the axis list, while the count stored ahead of it still says 18.
    bytes.resize(bytes.size() / 2);
    ScopedInputManager reader;
    CapturedLog log;
    ReadObject<StreamReadTransfer>(*reader, bytes);
    // How many axes survive is left open. The read must return, must not make more axes than were
    // stored, and must report the damage in the log.
    EXPECT_LE(reader->GetAxes().size(), 18u);
    EXPECT_GE(log.CountContaining("corrupted"), 1u);
}
}
