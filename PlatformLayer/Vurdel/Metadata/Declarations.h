#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// Declarations as the metadata writer reads them: the classes linked into
// this binary, or the ones a test builds an image from at run time.
namespace vurdel::metadata
{
struct CollectedClass
{
    std::string image;
    std::string signature;
    ClassLayout layout{};
    VurdelClass** handle = nullptr;
    std::vector<FieldDeclaration> fields;
    std::vector<MethodDeclaration> methods;
};

struct CollectedImage
{
    std::string name;
    std::string usings;
};

// Classes in the order code indices count: the binary's own declarations
// sorted by image and signature (the link order differs between binaries),
// members in declaration order. Method code index = position in the
// concatenation of every class's methods.
struct DeclarationSet
{
    std::vector<CollectedClass> classes;
    std::vector<CollectedImage> images;  // those with using namespaces
};

class CollectingSink final : public MemberSink
{
public:
    explicit CollectingSink(CollectedClass& target) : m_Target(target) {}
    void AddField(const FieldDeclaration& field) override { m_Target.fields.push_back(field); }
    void AddMethod(const MethodDeclaration& method) override { m_Target.methods.push_back(method); }

private:
    CollectedClass& m_Target;
};

// Collected once, on first use; any thread after that.
const DeclarationSet& CompiledInDeclarations();

// What ties a metadata file to a binary: every text, layout number and
// native slot of the declarations, in order.
uint64_t HashDeclarations(const DeclarationSet& declarations);

// The methods in code-index order.
std::vector<const MethodDeclaration*> CodeTable(const DeclarationSet& declarations);
}
