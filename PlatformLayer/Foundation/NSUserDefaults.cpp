/*
 * Keeps the user's settings in one libplist dictionary that is loaded lazily and written back only
 * on request. Public methods take m_Mutex and then call the helpers ending in Locked, which expect
 * it to be held already. Reads and edits go through LoadedLocked, so the file's entries are in
 * memory before a lookup, a change or a save touches them. Edits stay in memory until synchronize
 * turns the whole dictionary into XML and replaces the file.
 */
#include "PlatformLayer/Foundation/NSUserDefaults.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <plist/plist.h>
#include <system_error>

#include "PlatformLayer/Foundation/AtomicFileWrite.h"
#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
plist_t Dictionary(void* node) { return static_cast<plist_t>(node); }

// Integers keep no width in the file: one that fits 32 bits reads back as a
// 32-bit number, a wider one as a 64-bit number.
char IntegerCode(int64_t value)
{
    // 2147483647 still gets kInt32Code, while 2147483648 gets kInt64Code.
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()
               ? NSUserDefaultsValue::kInt32Code
               : NSUserDefaultsValue::kInt64Code;
}

NSUserDefaultsValue ValueOf(plist_t node)
{
    NSUserDefaultsValue value;
    if (node == nullptr)
        return value;
    switch (plist_get_node_type(node))
    {
        case PLIST_STRING:
        {
            char* text = nullptr;
            // libplist allocates this copy of the text, so it is freed here once value.string
            // holds its own.
            plist_get_string_val(node, &text);
            value.kind = NSUserDefaultsValue::kString;
            if (text != nullptr)
            {
                value.string = text;
                std::free(text);
            }
            break;
        }
        case PLIST_UINT:
        {
            uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            value.kind = NSUserDefaultsValue::kNumber;
            // Undoes the cast in setInteger: -1 is stored as 64 one bits and comes back as -1,
            // which IntegerCode then sees as a 32-bit number.
            value.integer = static_cast<int64_t>(bits);
            value.objCType = IntegerCode(value.integer);
            break;
        }
        case PLIST_REAL:
            value.kind = NSUserDefaultsValue::kNumber;
            value.objCType = NSUserDefaultsValue::kDoubleCode;
            plist_get_real_val(node, &value.real);
            break;
        case PLIST_BOOLEAN:
        {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            value.kind = NSUserDefaultsValue::kNumber;
            value.objCType = NSUserDefaultsValue::kBoolCode;
            value.integer = flag != 0 ? 1 : 0;
            break;
        }
        default:
            value.kind = NSUserDefaultsValue::kOther;
            break;
    }
    return value;
}
}

int32_t NSUserDefaultsValue::intValue() const
{
    if (kind != kNumber)
        return 0;
    if (objCType == kDoubleCode)
    {
        // The bounds lie one beyond the int32_t range and are excluded, because the cast
        // truncates: -2147483648.5 still gives -2147483648, while 2147483648.0 gives 0. Converting
        // an out-of-range or NaN double to an integer is undefined, so this test must come before
        // the cast.
        if (!std::isfinite(real) || real <= static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0 ||
            real >= static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0)
            return 0;
        return static_cast<int32_t>(real);
    }
    // Going through unsigned types keeps the low 32 bits: 4294967297 (2^32 + 1) gives 1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(integer)));
}

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    static NSUserDefaults defaults;
    return defaults;
}

void NSUserDefaults::setStandardUserDefaultsPath(const std::string& path)
{
    NSUserDefaults& defaults = standardUserDefaults();
    std::lock_guard<std::mutex> lock(defaults.m_Mutex);
    // Edits not yet written by synchronize are lost here. The lock covers both steps, so no other
    // thread can load the old path in between.
    defaults.ForgetLocked();
    defaults.m_Path = path;
}

NSUserDefaults::~NSUserDefaults()
{
    ForgetLocked();
}

// The null pointer left behind is what makes the next LoadedLocked read the file again.
void NSUserDefaults::ForgetLocked()
{
    if (m_Dictionary != nullptr)
        plist_free(Dictionary(m_Dictionary));
    m_Dictionary = nullptr;
}

// Call with m_Mutex held. It is const so that valueForKey can trigger the load, which is why
// m_Dictionary is mutable. The result is never null unless libplist fails to allocate a
// dictionary.
void* NSUserDefaults::LoadedLocked() const
{
    if (m_Dictionary != nullptr)
        return m_Dictionary;
    plist_t root = nullptr;
    if (!m_Path.empty())
    {
        std::error_code failure;
        // A file that does not exist is a normal first run and logs nothing. The error_code
        // overload reports failure as false instead of throwing.
        if (std::filesystem::exists(m_Path, failure))
        {
            FileReadError error;
            // The last argument is the largest length that the 32-bit size parameter of
            // plist_from_memory can express.
            const std::optional<std::string> bytes = ReadFileContents(m_Path, &error, std::numeric_limits<uint32_t>::max());
            if (bytes)
                plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
            // Valid lists with another root, such as an array, are dropped too, since the other
            // methods use the root as a dictionary.
            if (root != nullptr && plist_get_node_type(root) != PLIST_DICT)
            {
                plist_free(root);
                root = nullptr;
            }
            if (!bytes)
                PlatformLog("User defaults: %s; starting empty\n", error.message.c_str());
            else if (root == nullptr)
                PlatformLog("User defaults: '%s' is no readable property list; starting empty\n", m_Path.c_str());
        }
    }
    // Caching the empty dictionary as well means a failed read is neither retried nor logged again
    // until a path is set anew.
    m_Dictionary = root != nullptr ? root : plist_new_dict();
    return m_Dictionary;
}

NSUserDefaultsValue NSUserDefaults::valueForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A missing key gives a null node, which ValueOf turns into kAbsent. The result is a copy made
    // under the lock, so later edits by other threads do not affect it.
    return ValueOf(plist_dict_get_item(Dictionary(LoadedLocked()), key.c_str()));
}

// Call with m_Mutex held. The dictionary takes ownership of the node and frees any node it
// replaces, so callers must not free or reuse it.
void NSUserDefaults::SetNodeLocked(const std::string& key, void* node)
{
    plist_dict_set_item(Dictionary(LoadedLocked()), key.c_str(), static_cast<plist_t>(node));
}

void NSUserDefaults::setObject(const std::string& value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetNodeLocked(key, plist_new_string(value.c_str()));
}

void NSUserDefaults::setInteger(int64_t value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetNodeLocked(key, plist_new_uint(static_cast<uint64_t>(value)));
}

void NSUserDefaults::setDouble(double value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetNodeLocked(key, plist_new_real(value));
}

void NSUserDefaults::setBool(bool value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    SetNodeLocked(key, plist_new_bool(value ? 1 : 0));
}

void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Loads first, so that an entry that exists only in the file is removed as well.
    plist_dict_remove_item(Dictionary(LoadedLocked()), key.c_str());
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Path.empty())
        return false;
    char* xml = nullptr;
    uint32_t length = 0;
    // The output is XML even when the file was read as a binary list.
    plist_to_xml(Dictionary(LoadedLocked()), &xml, &length);
    if (xml == nullptr)
        return false;
    // The buffer is freed whether or not the write succeeds. After a failure the dictionary still
    // holds the edits, so a later call can try again.
    const bool written = WriteFileAtomically(m_Path, xml, length);
    plist_to_xml_free(xml);
    if (!written)
        PlatformLog("User defaults: could not write '%s'\n", m_Path.c_str());
    return written;
}
