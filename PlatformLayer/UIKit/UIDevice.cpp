/*
 * Answers questions about the device from the host name and uname, and keeps a random identifier
 * in a file. identifierForVendor caches what LoadOrCreateVendorIdentifier returns, which is either
 * the text read back by ReadKeptIdentifier or a new UUID that KeepIdentifier tries to store.
 */
#include "PlatformLayer/UIKit/UIDevice.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "PlatformLayer/Foundation/FileContents.h"

namespace
{
constexpr const char* kVendorIdentifierFileName = "VendorIdentifier";
constexpr size_t kUUIDTextLength = 36;

bool IsHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

void FillRandom(unsigned char* bytes, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        // getrandom may hand over fewer bytes than asked, so the loop continues behind those
        // already filled. An error, an interrupting signal included, ends it and leaves the rest
        // to the fallback below.
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    // Without the kernel's source, the library's nondeterministic device.
    if (filled < count)
    {
        std::random_device device;
        for (size_t i = filled; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(device());
    }
}

// The structure is local to this call, so pick has to return a copy of the field, not a pointer
// into it.
std::optional<std::string> UnameField(std::string (*pick)(const struct utsname&))
{
    struct utsname names;
    if (uname(&names) != 0)
        return std::nullopt;
    return pick(names);
}

std::string ReadKeptIdentifier(const std::string& path)
{
    const std::optional<std::string> contents = ReadFileContents(path);
    if (!contents)
        return std::string();
    // Only the first line counts. Without a newline find gives npos and the whole text is taken; a
    // carriage return at the end would make 37 characters and fail the check.
    const std::string text = contents->substr(0, contents->find('\n'));
    return IsUUIDString(text) ? text : std::string();
}

// Written beside its final name and moved into place, so a reader never sees
// half an identifier.
bool KeepIdentifier(const std::string& folder, const std::string& path, const std::string& identifier)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    const std::string temporary = path + ".new";
    {
        // The inner block closes the file before it is renamed.
        std::ofstream file(temporary, std::ios::trunc);
        if (!file)
            return false;
        file << identifier << '\n';
        // Flushing brings a write error to light here, while the identifier kept under the final
        // name is still untouched.
        if (!file.flush())
            return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
}

UIDevice& UIDevice::currentDevice()
{
    static UIDevice device;
    return device;
}

std::optional<std::string> UIDevice::name() const
{
    // One byte less than the buffer is offered, so the last zero remains and the name is
    // terminated even when it fills the rest.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0')
        return std::nullopt;
    return std::string(host);
}

std::optional<std::string> UIDevice::systemName() const
{
    return UnameField([](const struct utsname& names) { return std::string(names.sysname); });
}

std::optional<std::string> UIDevice::systemVersion() const
{
    return UnameField([](const struct utsname& names) { return std::string(names.release); });
}

std::string UIDevice::identifierForVendor(const char* folder)
{
    // The folder counts only until an identifier is cached; later calls return the same text
    // whatever folder they pass.
    if (m_VendorIdentifier.empty())
        m_VendorIdentifier = LoadOrCreateVendorIdentifier(folder);
    return m_VendorIdentifier;
}

std::string LoadOrCreateVendorIdentifier(const char* folder)
{
    const bool hasFolder = folder != nullptr && folder[0] != '\0';
    const std::string path = hasFolder ? std::string(folder) + "/" + kVendorIdentifierFileName : std::string();
    std::string identifier = hasFolder ? ReadKeptIdentifier(path) : std::string();
    if (identifier.empty())
    {
        identifier = MakeRandomUUIDString();
        // A failed write does not change the answer: the caller still gets the new identifier.
        if (hasFolder)
            KeepIdentifier(folder, path, identifier);
    }
    return identifier;
}

std::string MakeRandomUUIDString()
{
    unsigned char bytes[16];
    FillRandom(bytes, sizeof(bytes));
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[kUUIDTextLength + 1];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
                  bytes[13], bytes[14], bytes[15]);
    return std::string(text);
}

bool IsUUIDString(const std::string& text)
{
    if (text.size() != kUUIDTextLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Hyphen places accept nothing but a hyphen, the others only a hexadecimal digit of either
        // case. The version and variant digits are not checked.
        if (IsHyphenPosition(i) ? c != '-' : !hex)
            return false;
    }
    return true;
}
