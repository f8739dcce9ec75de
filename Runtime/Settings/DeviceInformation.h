#pragma once

// Facts of the device for the engine and the shell. Every answer is kept for
// the life of the process and stays valid until then, except the advertising
// identifier, whose copy is replaced when the identifier changes. A string
// query whose answer was null asks the platform again next time. The caches
// are filled and read without locks: main thread.

// The advertising identifier as a UUID string, asked for afresh on every
// call; null until it was first found, and the last value when the
// advertising kit is missing later.
const char* QueryAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
const char* GetVendorIdentifier();
// The vendor identifier, under a cache of its own.
const char* GetDeviceUniqueIdentifier();
const char* GetDeviceName();
const char* GetSystemName();
const char* GetSystemVersion();
const char* GetDeviceModel();
// Kept once above 0; -1 while the platform does not answer.
int GetProcessorCount();
const char* GetPreferredLanguage();
// Kept once non-zero: an unknown model is matched again on every call.
int GetDeviceGeneration();
bool IsIPadPro();
// Kept once computed, 0 (unknown) included.
float GetScreenDPI();

// The process entry point clears both before the application loop starts;
// nothing else sets them.
void InitFeatureFlags();
// Gyroscope and device-motion updates.
bool IsGyroscopeFeatureEnabled();
// Precise stylus location, azimuth and altitude.
bool IsStylusFeatureEnabled();
