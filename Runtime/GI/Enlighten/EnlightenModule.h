#pragma once

class EnlightenRuntimeManager;

// The manager or null (before start-up and after shut-down).
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
void RegisterEnlightenModule();
void UnregisterEnlightenModule();
