#pragma once

class Object;

// The debug level (m_DebugLevel, 0 to 2) the logging gates read. The
// network manager installs its own source; until then the level is 0.
using NetworkDebugLevelSource = int (*)();
void SetNetworkDebugLevelSource(NetworkDebugLevelSource source);
int GetNetworkDebugLevel();

// printf-style, cut at 10240 bytes, logged with the context's instance ID
// (0 without one). Info shows from level 1, detail from level 2, errors
// always. Main thread.
void LogNetworkInfo(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogNetworkDetail(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogNetworkError(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A plain log message, whatever the level.
void LogNetworkMessage(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
