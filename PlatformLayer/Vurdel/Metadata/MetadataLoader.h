#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

namespace vurdel::metadata
{
// What the file's code indices and declaration indices name: the binary's
// method table (or an image builder's) and its classes' handles.
// What the metadata writer names a class and its members.
struct DeclaredNames
{
    bool known = false;  // false: nothing to hold a file to
    std::string name;    // with the backtick arity of generic definitions
    std::string namespaze;
    std::vector<std::string> fields;
    // Per field: the text of a string constant ("" for none, and then
    // hasStringConstant is false); the file's constant must be that text.
    std::vector<std::string> stringConstants;
    std::vector<bool> hasStringConstant;
    std::vector<std::string> methods;
};

struct CodeTables
{
    std::vector<const MethodDeclaration*> methods;
    std::vector<VurdelClass**> classHandles;  // null where a class has no struct
    // Per class of classHandles, its names; empty: the names are not
    // checked. A file's type that names a class has its name and namespace
    // and, when the class declares members, exactly those in order: the file
    // is tied to the declarations, so another name (one cut short) is damage.
    std::vector<DeclaredNames> declaredNames;
};

// Checks the bytes without making anything: header, checksum, the build
// hash, every section's bounds and every count, offset and index in them.
// False with a message that says what is wrong.
bool CheckMetadata(const uint8_t* data, size_t size, uint64_t expectedHash, const CodeTables& code, std::string& error);

// Checks, then creates the file's images and classes in the domain and binds
// them to the code tables. False with a message when the bytes are refused
// (nothing is made then) or a class cannot be built (the images made so far
// stay, unusable). Main thread.
bool LoadMetadata(const uint8_t* data, size_t size, uint64_t expectedHash, const CodeTables& code, std::vector<VurdelImage*>* images,
                  std::string& error);
}
