#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Test switches of the kit, any thread.
//
// Recording: every kit call appends one line, its name and arguments,
// "substanceLinkerHandleSelectOutputs(#2, 2, 0)"; contexts and handles read as
// "#n", numbered in the order they were made since recording started.
void SubstanceKitSetRecording(bool recording);
bool SubstanceKitIsRecording();
// The lines since recording started or the last take.
std::vector<std::string> SubstanceKitTakeRecord();

// Faults: the operation answers the code at its (skip + 1)-th call from now,
// once. The call is still recorded and does nothing else.
void SubstanceKitFailCall(const char* operation, int32_t code, int32_t skip = 0);
void SubstanceKitClearFaults();

namespace substance_kit
{
// Records the call and answers the injected code for it, or 0.
int32_t EnterCall(const char* operation, const std::string& arguments);
// The next serial number of a context or handle.
uint32_t NextSerial();
std::string Ref(uint32_t serial);
std::string Num(int64_t value);
// The arguments of a recorded call, separated by ", ".
std::string Args(std::initializer_list<std::string> parts);
} // namespace substance_kit
