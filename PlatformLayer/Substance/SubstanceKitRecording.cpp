#include "PlatformLayer/Substance/SubstanceKitRecording.h"

#include <mutex>

namespace
{
struct Fault
{
    std::string operation;
    int32_t code;
    int32_t skip;
};

struct KitSwitches
{
    std::mutex mutex;
    bool recording = false;
    std::vector<std::string> lines;
    std::vector<Fault> faults;
    uint32_t serial = 0;
};

KitSwitches& Switches()
{
    static KitSwitches switches;
    return switches;
}
} // namespace

void SubstanceKitSetRecording(bool recording)
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recording = recording;
    s.lines.clear();
    s.serial = 0;
}

bool SubstanceKitIsRecording()
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.recording;
}

std::vector<std::string> SubstanceKitTakeRecord()
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> lines;
    lines.swap(s.lines);
    return lines;
}

void SubstanceKitFailCall(const char* operation, int32_t code, int32_t skip)
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.faults.push_back(Fault{operation, code, skip});
}

void SubstanceKitClearFaults()
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.faults.clear();
}

namespace substance_kit
{
int32_t EnterCall(const char* operation, const std::string& arguments)
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.recording)
        s.lines.push_back(std::string(operation) + "(" + arguments + ")");
    for (size_t i = 0; i < s.faults.size(); ++i)
    {
        Fault& fault = s.faults[i];
        if (fault.operation != operation)
            continue;
        if (fault.skip-- > 0)
            continue;
        const int32_t code = fault.code;
        s.faults.erase(s.faults.begin() + static_cast<std::ptrdiff_t>(i));
        return code;
    }
    return 0;
}

uint32_t NextSerial()
{
    KitSwitches& s = Switches();
    std::lock_guard<std::mutex> lock(s.mutex);
    return ++s.serial;
}

std::string Ref(uint32_t serial) { return "#" + std::to_string(serial); }

std::string Num(int64_t value) { return std::to_string(value); }

std::string Args(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}
} // namespace substance_kit
