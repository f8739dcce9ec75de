#pragma once
#include <cstdint>
#include <mutex>
#include <string>

// One stored value as the defaults hand it out. Only the kinds their readers
// tell apart: strings, numbers (with the type code of the number object) and
// anything else (data, dates, arrays, dictionaries).
struct NSUserDefaultsValue
{
    enum Kind : uint8_t
    {
        kAbsent,
        kString,
        kNumber,
        kOther,
    };
    // Number type codes.
    static constexpr char kInt32Code = 'i';
    static constexpr char kInt64Code = 'q';
    static constexpr char kDoubleCode = 'd';
    static constexpr char kBoolCode = 'B';

    Kind kind = kAbsent;
    std::string string;  // kString
    char objCType = 0;   // kNumber
    int64_t integer = 0; // kNumber: integers and booleans
    double real = 0.0;   // kNumber: reals

    // The number as a 32-bit integer: a wider integer cut to its low 32
    // bits, a real truncated toward zero (0 when out of range), a boolean 0
    // or 1.
    int32_t intValue() const;
};

// The user's defaults: a dictionary of property-list values kept in one
// property-list file, read on first use and written whole by synchronize
// (through a temporary file and a rename, so a crash leaves the old file or
// the new one). Until a file is named the defaults live in memory only. A
// file that cannot be read is reported once on the platform log and the
// defaults start empty; its entries of kinds this layer does not model are
// kept as they were. Any thread: one lock guards the dictionary.
class NSUserDefaults
{
public:
    static NSUserDefaults& standardUserDefaults();

    // The standard defaults' file. Drops what is held in memory and reads the
    // file on the next access: the shell names it before anything is read.
    static void setStandardUserDefaultsPath(const std::string& path);

    NSUserDefaultsValue valueForKey(const std::string& key) const;
    void setObject(const std::string& value, const std::string& key);
    void setInteger(int64_t value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Writes every entry to the file; false when there is no file or the
    // write failed (logged).
    bool synchronize();

    ~NSUserDefaults();
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

private:
    NSUserDefaults() = default;
    void* LoadedLocked() const;  // the plist dictionary, read on first use
    void SetNodeLocked(const std::string& key, void* node);
    void ForgetLocked();

    mutable std::mutex m_Mutex;
    std::string m_Path;
    mutable void* m_Dictionary = nullptr;
};
