#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The process's crash context: one static record, written on the main thread
// and read by whatever picks up a crash report. Its texts are heap copies
// that are never freed: the process ends right after an unhandled exception.
struct CrashContextRecord
{
    // 1 once an unhandled script exception was recorded.
    uint8_t hasUnhandledException = 0;
    // The exception report's three texts, in the order received.
    const char* exceptionTexts[3] = {nullptr, nullptr, nullptr};
    // Filled by the collectors; null until their event first happens.
    const char* graphicsRendererName = nullptr;
    const char* sessionIdentifier = nullptr;
};

CrashContextRecord& GetCrashContextRecord();

// Main thread only. Null strings are stored as empty texts.
void RecordUnhandledScriptException(ScriptingStringPtr text1, ScriptingStringPtr text2, ScriptingStringPtr text3);

// Adds the two collectors to the list run once the graphics device is
// initialised and to the session-state list; the clean-up removes them.
// Registered as a runtime initialise-and-clean-up pair.
void RegisterCrashContextHooks();
void UnregisterCrashContextHooks();

// The collectors: copy the graphics renderer's name, and the session
// identifier on every session change.
void GraphicsInitializedCrashCollector();
void SessionStateCrashCollector(int32_t state, uint64_t sessionId, uint64_t elapsedMs);
