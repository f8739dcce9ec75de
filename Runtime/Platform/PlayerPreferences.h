#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/Strings/String.h"

// The player's preferences: a small persistent store of keys and values in
// the platform's standard user defaults. Keys and values are UTF-8; inside
// the store every "@" of a key is "_", so both spellings name one entry.
// Values written here are strings; the readers take only their own kind
// (integers from number entries of an integer type, strings from string
// entries) and answer the default otherwise. Changes reach the disk at
// UserDefaultsSynchronize (or when the platform writes on its own). Any
// thread.

// The key as the store names it.
std::string UserDefaultsKey(const core::string& key);
// Always true.
bool UserDefaultsSetString(const core::string& key, const core::string& value);
// A number entry of an integer type, cut to 32 bits; the default for no
// entry, a string (also one of digits), a real or a boolean.
int32_t UserDefaultsGetInt(const core::string& key, int32_t defaultValue);
// A string entry's text, else a copy of the default.
core::string UserDefaultsGetString(const core::string& key, const core::string& defaultValue);
void UserDefaultsSynchronize();
