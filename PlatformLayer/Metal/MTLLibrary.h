#pragma once
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLObject.h"

class MTLCompileOptions;

// What a failed (or warned-about) compile reports.
class MTLCompileError : public MTLObject
{
public:
    MTLCompileError(int32_t code, std::string description) : m_Code(code), m_Description(std::move(description)) {}
    int32_t code() const { return m_Code; }
    const std::string& localizedDescription() const { return m_Description; }

private:
    int32_t m_Code;
    std::string m_Description;
};

enum MTLFunctionType : uint32_t
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

class MTLFunction : public MTLObject
{
public:
    MTLFunction(std::string name, MTLFunctionType type) : m_Name(std::move(name)), m_Type(type) {}
    const std::string& name() const { return m_Name; }
    MTLFunctionType functionType() const { return m_Type; }

private:
    std::string m_Name;
    MTLFunctionType m_Type;
};

// A library "compiled" from source: its functions are the declarations that
// start with `vertex`, `fragment` or `kernel`, named by the identifier
// before the parameter list. A line "#error text" fails the compile with
// the text; a line "#warning text" compiles and reports the text.
class MTLLibrary : public MTLObject
{
public:
    struct Declaration
    {
        std::string name;
        MTLFunctionType type;
    };
    explicit MTLLibrary(std::vector<Declaration> functions) : m_Functions(std::move(functions)) {}

    std::vector<std::string> functionNames() const;
    // Nil for a name the source does not declare.
    MTLRef<MTLFunction> newFunctionWithName(const char* name) const;

    // The compile: the library (nil on error) and, for errors and warnings,
    // the error object.
    static MTLRef<MTLLibrary> Compile(const std::string& source, MTLRef<MTLCompileError>& error);

private:
    std::vector<Declaration> m_Functions;
};
