#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

#include <algorithm>
#include <string_view>

#include "PlatformLayer/Vurdel/NameText.h"

namespace vurdel::metadata::writer
{
namespace
{
// Namespaces every signature sees, after its own and its image's.
constexpr const char* kDefaultUsings[] = {"System", "System.Collections", "System.Collections.Generic"};

// The pieces of a qualified name ("A.B" or "Outer/Inner"). The signature
// parser accepts no empty piece, so a split that drops them keeps every
// piece.
std::vector<std::string> NamePieces(std::string_view name, char separator)
{
    return SplitNonEmpty(name, separator);
}

// The first `count` dotted pieces of a qualified name: its namespace when
// the rest names a class.
std::string DottedPrefix(std::string_view name, size_t count)
{
    size_t end = 0;
    for (size_t i = 0; i < count; ++i)
        end = name.find('.', end + (i > 0 ? 1 : 0));
    return std::string(name.substr(0, end));
}

std::string WithArity(const std::string& name, size_t arity)
{
    return arity == 0 ? name : name + "`" + std::to_string(arity);
}
}

uint32_t Writer::ImageIndex(const std::string& name)
{
    for (size_t i = 0; i < m_Images.size(); ++i)
    {
        if (m_Images[i] == name)
            return static_cast<uint32_t>(i);
    }
    m_Images.push_back(name);
    return static_cast<uint32_t>(m_Images.size() - 1);
}

bool Writer::ParseClasses()
{
    // The class library's image first, so that it loads first.
    for (const CollectedClass& klass : m_Declarations.classes)
    {
        if (klass.image == kCorlibImage)
        {
            ImageIndex(kCorlibImage);
            break;
        }
    }
    uint32_t codeBase = 0;
    m_Models.resize(m_Declarations.classes.size());
    for (size_t i = 0; i < m_Declarations.classes.size(); ++i)
    {
        const CollectedClass& source = m_Declarations.classes[i];
        Model& model = m_Models[i];
        model.source = &source;
        model.codeBase = codeBase;
        codeBase += static_cast<uint32_t>(source.methods.size());
        model.image = ImageIndex(source.image);
        std::string error;
        if (!ParseClassText(source.signature, model.text, error))
            return FailIn(static_cast<int>(i), error);
        model.name = WithArity(model.text.path.back(), model.text.genericParameters.size());
        model.namespaze = model.text.namespaze;
    }
    // Top-level classes by name, then nesting.
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        Model& model = m_Models[i];
        if (model.text.path.size() != 1)
            continue;
        for (int other : m_TopLevel[{model.namespaze, model.name}])
        {
            if (m_Models[static_cast<size_t>(other)].image == model.image)
                return FailIn(static_cast<int>(i), "the image declares this class twice");
        }
        m_TopLevel[{model.namespaze, model.name}].push_back(static_cast<int>(i));
    }
    // Outer classes before inner ones: nesting depth by depth.
    size_t maxDepth = 1;
    for (const Model& model : m_Models)
        maxDepth = std::max(maxDepth, model.text.path.size());
    for (size_t depth = 2; depth <= maxDepth; ++depth)
    {
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            Model& model = m_Models[i];
            if (model.text.path.size() != depth)
                continue;
            int outer = -1;
            for (int candidate : m_TopLevel[{model.namespaze, model.text.path[0]}])
            {
                if (m_Models[static_cast<size_t>(candidate)].image == model.image)
                    outer = candidate;
            }
            for (size_t p = 1; outer >= 0 && p + 1 < depth; ++p)
                outer = FindNestedModel(outer, model.text.path[p]);
            if (outer < 0)
                return FailIn(static_cast<int>(i), "its outer class is not declared in the same image");
            if (!m_Models[static_cast<size_t>(outer)].text.genericParameters.empty())
                return FailIn(static_cast<int>(i), "classes nested in generic classes are not supported");
            if (FindNestedModel(outer, model.name) >= 0)
                return FailIn(static_cast<int>(i), "the outer class declares this class twice");
            model.declaring = outer;
            m_Models[static_cast<size_t>(outer)].nested.push_back(static_cast<int>(i));
        }
    }
    return true;
}

int Writer::FindNestedModel(int outer, const std::string& name) const
{
    for (int nested : m_Models[static_cast<size_t>(outer)].nested)
    {
        if (m_Models[static_cast<size_t>(nested)].name == name)
            return nested;
    }
    return -1;
}

std::string Writer::UsingsOf(const std::string& image) const
{
    std::string usings;
    for (const CollectedImage& collected : m_Declarations.images)
    {
        if (collected.name == image)
            usings += collected.usings + ";";
    }
    return usings;
}

// Top-level class by exact namespace and name: declared ones (those of the
// scope's image first), then loaded ones.
bool Writer::FindTop(const std::string& namespaze, const std::string& name, const Scope& scope, ClassHandle& out)
{
    auto entry = m_TopLevel.find({namespaze, name});
    if (entry != m_TopLevel.end() && !entry->second.empty())
    {
        const std::vector<int>& candidates = entry->second;
        if (candidates.size() == 1)
        {
            out.model = candidates[0];
            return true;
        }
        for (int candidate : candidates)
        {
            if (scope.model >= 0 && m_Models[static_cast<size_t>(candidate)].image == m_Models[static_cast<size_t>(scope.model)].image)
            {
                out.model = candidate;
                return true;
            }
        }
        for (int candidate : candidates)
        {
            if (m_Images[m_Models[static_cast<size_t>(candidate)].image] == kCorlibImage)
            {
                out.model = candidate;
                return true;
            }
        }
        return Fail("\"" + namespaze + "." + name + "\" is declared by more than one image");
    }
    for (VurdelImage* image : m_LoadedImages)
    {
        if (VurdelClass* klass = vurdel_class_from_name(image, namespaze.c_str(), name.c_str()))
        {
            out.loaded = klass;
            return true;
        }
    }
    return false;
}

ClassHandle Writer::FindNested(const ClassHandle& outer, const std::string& name)
{
    ClassHandle found;
    if (outer.model >= 0)
    {
        found.model = FindNestedModel(outer.model, name);
    }
    else if (outer.loaded != nullptr)
    {
        found.loaded = FindNestedClass(outer.loaded, name.c_str());
    }
    return found;
}

// A simple name through the scopes a C# name sees.
bool Writer::FindSimple(const std::string& name, const Scope& scope, ClassHandle& out)
{
    if (scope.model >= 0)
    {
        for (int c = scope.model; c >= 0; c = m_Models[static_cast<size_t>(c)].declaring)
        {
            if (c != scope.model && m_Models[static_cast<size_t>(c)].name == name)
            {
                out.model = c;
                return true;
            }
            const int nested = FindNestedModel(c, name);
            if (nested >= 0)
            {
                out.model = nested;
                return true;
            }
        }
        if (m_Models[static_cast<size_t>(scope.model)].name == name && m_Models[static_cast<size_t>(scope.model)].declaring < 0)
        {
            out.model = scope.model;
            return true;
        }
        // The namespace and its parents.
        std::string namespaze = m_Models[static_cast<size_t>(scope.model)].namespaze;
        for (;;)
        {
            if (FindTop(namespaze, name, scope, out))
                return true;
            if (!m_Error.empty())
                return false;
            if (namespaze.empty())
                break;
            const size_t dot = namespaze.rfind('.');
            namespaze = dot == std::string::npos ? "" : namespaze.substr(0, dot);
        }
    }
    // Using namespaces: exactly one may have the name.
    std::vector<std::string> usings;
    if (scope.model >= 0)
    {
        const std::string written = UsingsOf(m_Images[m_Models[static_cast<size_t>(scope.model)].image]);
        for (const std::string& part : SplitNonEmpty(written, ';'))
        {
            const std::string_view name = TrimName(part, " \t");
            if (!name.empty())
                usings.emplace_back(name);
        }
    }
    for (const char* usingName : kDefaultUsings)
        usings.emplace_back(usingName);
    ClassHandle found;
    std::string foundIn;
    for (const std::string& usingName : usings)
    {
        ClassHandle candidate;
        if (!FindTop(usingName, name, scope, candidate))
        {
            if (!m_Error.empty())
                return false;
            continue;
        }
        if (found.Found() && (found.model != candidate.model || found.loaded != candidate.loaded))
            return Fail("\"" + name + "\" is ambiguous between " + foundIn + " and " + usingName);
        found = candidate;
        foundIn = usingName;
    }
    out = found;
    return found.Found();
}

bool Writer::FindClass(const std::string& written, size_t arity, const Scope& scope, ClassHandle& out)
{
    std::vector<std::string> parts = NamePieces(written, '/');
    if (parts.empty())
        return false;
    // Split before the arity joins the last piece: a dotted name that is all
    // of the text takes it on its own last piece below.
    const std::vector<std::string> dotted = NamePieces(parts[0], '.');
    parts.back() = WithArity(parts.back(), arity);
    auto followNested = [&](ClassHandle start, const std::vector<std::string>& names, size_t from) {
        for (size_t i = from; i < names.size() && start.Found(); ++i)
            start = FindNested(start, names[i]);
        return start;
    };
    std::vector<std::string> rest(parts.begin() + 1, parts.end());
    if (dotted.size() > 1)
    {
        std::vector<std::string> dottedParts = dotted;
        if (parts.size() == 1)
            dottedParts.back() = WithArity(dottedParts.back(), arity);
        for (size_t k = dottedParts.size() - 1; k >= 1; --k)
        {
            ClassHandle top;
            if (FindTop(DottedPrefix(parts[0], k), dottedParts[k], scope, top))
            {
                ClassHandle found = followNested(followNested(top, dottedParts, k + 1), rest, 0);
                if (found.Found())
                {
                    out = found;
                    return true;
                }
            }
            if (!m_Error.empty())
                return false;
        }
        ClassHandle first;
        if (FindSimple(dottedParts[0], scope, first))
        {
            ClassHandle found = followNested(followNested(first, dottedParts, 1), rest, 0);
            if (found.Found())
            {
                out = found;
                return true;
            }
        }
        return false;
    }
    ClassHandle first;
    if (!FindSimple(parts[0], scope, first))
        return false;
    out = followNested(first, rest, 0);
    return out.Found();
}
}
