#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

#include <cstring>

namespace vurdel::metadata::writer
{
bool Writer::EnumMemberValue(const std::string& written, const Scope& scope, int64_t& value, uint32_t& enumRef)
{
    const size_t dot = written.rfind('.');
    TypeText typeText;
    typeText.name = written.substr(0, dot);
    const std::string member = written.substr(dot + 1);
    if (!ResolveType(typeText, scope, enumRef))
        return false;
    const ClassInfo info = InfoOf(enumRef);
    if (!info.isEnum)
        return Fail("\"" + typeText.name + "\" is not an enum");
    if (info.handle.model >= 0)
    {
        for (const auto& [name, number] : m_Models[static_cast<size_t>(info.handle.model)].text.enumValues)
        {
            if (name == member)
            {
                value = number;
                return true;
            }
        }
    }
    else
    {
        const VurdelClass* klass = info.handle.loaded;
        for (uint32_t i = 0; i < klass->fieldCount; ++i)
        {
            const VurdelField& field = klass->fields[i];
            if (field.constant != nullptr && member == field.name)
            {
                value = field.constant->integer;
                return true;
            }
        }
    }
    return Fail("enum \"" + typeText.name + "\" has no member " + member);
}

// Converts a written value to the type it is given as.
bool Writer::ConvertValue(const ValueText& value, uint32_t target, const Scope& scope, ConstantOut& out)
{
    const ClassInfo info = InfoOf(target);
    out.type = target;
    Primitive primitive = info.primitive;
    std::string primitiveName;
    if (info.isEnum)
    {
        const ClassInfo underlying = InfoOf(info.underlying);
        primitive = underlying.primitive;
    }
    if (primitive == Primitive::kObject)
    {
        // The value's own type.
        const char* own = nullptr;
        switch (value.kind)
        {
            case ValueText::kNull: out.kind = kConstantNull; return true;
            case ValueText::kBool: own = "Boolean"; break;
            case ValueText::kInteger: own = "Int32"; break;
            case ValueText::kReal: own = value.realIsSingle ? "Single" : "Double"; break;
            case ValueText::kString: own = "String"; break;
            case ValueText::kType: own = "Type"; break;
            case ValueText::kEnumMembers:
            {
                int64_t number = 0;
                uint32_t enumRef = kNone;
                if (value.members.empty() || !EnumMemberValue(value.members[0], scope, number, enumRef))
                    return m_Error.empty() ? Fail("an object constant needs its type") : false;
                return ConvertValue(value, enumRef, scope, out);
            }
        }
        uint32_t ownRef = kNone;
        if (!CorlibClass(own, scope, ownRef))
            return false;
        return ConvertValue(value, ownRef, scope, out);
    }
    switch (value.kind)
    {
        case ValueText::kNull:
            if (info.isValueType)
                return Fail("null for a value type");
            out.kind = kConstantNull;
            return true;
        case ValueText::kBool:
            if (primitive != Primitive::kBoolean)
                return Fail("a Boolean for another type");
            out.kind = kConstantInteger;
            out.value = value.boolean ? 1 : 0;
            return true;
        case ValueText::kInteger:
        case ValueText::kEnumMembers:
        {
            int64_t number = value.integer;
            for (const std::string& member : value.members)
            {
                int64_t part = 0;
                uint32_t enumRef = kNone;
                if (!EnumMemberValue(member, scope, part, enumRef))
                    return false;
                if (info.isEnum && enumRef != target)
                    return Fail("\"" + member + "\" is a member of another enum");
                number |= part;
            }
            if (primitive == Primitive::kSingle || primitive == Primitive::kDouble)
            {
                if (!value.members.empty())
                    return Fail("an enum value for a floating-point type");
                double real = static_cast<double>(number);
                if (primitive == Primitive::kSingle)
                    real = static_cast<double>(static_cast<float>(real));
                out.kind = kConstantReal;
                std::memcpy(&out.value, &real, sizeof(real));
                return true;
            }
            if (primitive != Primitive::kSigned && primitive != Primitive::kUnsigned && primitive != Primitive::kChar)
                return Fail("an integer for a type that is not numeric");
            out.kind = kConstantInteger;
            out.value = static_cast<uint64_t>(number);
            return true;
        }
        case ValueText::kReal:
        {
            if (primitive != Primitive::kSingle && primitive != Primitive::kDouble)
                return Fail("a floating-point number for a type that is not floating-point");
            double real = value.real;
            if (primitive == Primitive::kSingle)
                real = static_cast<double>(static_cast<float>(real));
            out.kind = kConstantReal;
            std::memcpy(&out.value, &real, sizeof(real));
            return true;
        }
        case ValueText::kString:
            if (primitive != Primitive::kString)
                return Fail("a string for another type");
            out.kind = kConstantString;
            out.text = value.text;
            return true;
        case ValueText::kType:
        {
            if (primitive != Primitive::kType)
                return Fail("typeof for a parameter that is not System.Type");
            uint32_t typeRef = kNone;
            if (!ResolveType(value.type, scope, typeRef))
                return false;
            out.kind = kConstantType;
            out.value = typeRef;
            return true;
        }
    }
    return Fail("a value of unknown kind");
}

// The constructor's position among the attribute class's own methods.
bool Writer::FindAttributeConstructor(const ClassInfo& info, const std::vector<ValueText>& arguments, const Scope& scope, AttributeOut& out)
{
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> candidates;
    if (info.handle.model >= 0)
    {
        const Model& model = m_Models[static_cast<size_t>(info.handle.model)];
        for (size_t m = 0; m < model.methods.size(); ++m)
        {
            const MethodModel& method = model.methods[m];
            if (method.text.name == ".ctor")
                candidates.emplace_back(static_cast<uint32_t>(m), method.parameters);
        }
    }
    else
    {
        const VurdelClass* klass = info.handle.loaded;
        for (uint32_t m = 0; m < klass->methodCount; ++m)
        {
            const VurdelMethod* method = klass->methods[m];
            if (std::strcmp(method->name, ".ctor") != 0 || (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0)
                continue;
            std::vector<uint32_t> parameters;
            for (uint32_t p = 0; p < method->parameterCount; ++p)
            {
                const VurdelType* type = method->parameters[p].type;
                if (type->byref || type->klass->rank > 0 || type->klass->isInflated || type->klass->isGenericParameter)
                {
                    parameters.clear();
                    parameters.push_back(kNone);
                    break;
                }
                ClassHandle handle;
                handle.loaded = type->klass;
                parameters.push_back(RefOf(handle));
            }
            if (!parameters.empty() && parameters[0] == kNone)
                continue;
            candidates.emplace_back(m, parameters);
        }
    }
    for (const auto& [ordinal, parameters] : candidates)
    {
        if (parameters.size() != arguments.size())
            continue;
        std::vector<ConstantOut> converted(arguments.size());
        bool fits = true;
        const std::string savedError = m_Error;
        for (size_t a = 0; a < arguments.size() && fits; ++a)
            fits = ConvertValue(arguments[a], parameters[a], scope, converted[a]);
        m_Error = savedError;  // a refused candidate is no error yet
        if (fits)
        {
            out.constructor = ordinal;
            out.arguments = std::move(converted);
            return true;
        }
    }
    if (arguments.empty() && candidates.empty())
    {
        out.constructor = kNone;
        return true;
    }
    return Fail("no constructor of the attribute takes these arguments");
}

bool Writer::FindAttributeField(ClassInfo info, const std::string& name, uint32_t& type)
{
    while (info.known)
    {
        if (info.handle.model >= 0)
        {
            const Model& model = m_Models[static_cast<size_t>(info.handle.model)];
            for (const FieldModel& field : model.fields)
            {
                if (field.text.name == name && (field.flags & VURDEL_FIELD_ATTRIBUTE_STATIC) == 0)
                {
                    type = field.type;
                    return true;
                }
            }
            if (model.parent == kNone)
                break;
            info = InfoOf(model.parent);
        }
        else
        {
            VurdelField* field = vurdel_class_get_field_from_name(info.handle.loaded, name.c_str());
            if (field == nullptr || (field->flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0)
                break;
            ClassHandle handle;
            handle.loaded = field->type->klass;
            type = RefOf(handle);
            return true;
        }
    }
    return Fail("the attribute has no field " + name);
}

bool Writer::ResolveAttributeList(const std::vector<AttributeText>& texts, const Scope& scope, std::vector<AttributeOut>& out, uint32_t* flags,
                          bool onField)
{
    for (const AttributeText& text : texts)
    {
        AttributeOut attribute;
        ClassHandle handle;
        const std::string savedError = m_Error;
        if (!FindClass(text.type.name, 0, scope, handle))
        {
            m_Error = savedError;
            if (!FindClass(text.type.name + "Attribute", 0, scope, handle))
                return Fail(m_Error.empty() ? "unknown attribute \"" + text.type.name + "\"" : m_Error);
        }
        attribute.type = RefOf(handle);
        const ClassInfo info = InfoOf(attribute.type);
        if (!FindAttributeConstructor(info, text.arguments, scope, attribute))
            return Fail("attribute \"" + text.type.name + "\": " + m_Error);
        for (const auto& [name, value] : text.named)
        {
            uint32_t fieldType = kNone;
            ConstantOut converted;
            if (!FindAttributeField(info, name, fieldType) || !ConvertValue(value, fieldType, scope, converted))
                return Fail("attribute \"" + text.type.name + "\", " + name + ": " + m_Error);
            attribute.named.emplace_back(name, std::move(converted));
        }
        // Attributes the runtime reads as flags.
        const std::string className = handle.model >= 0 ? m_Models[static_cast<size_t>(handle.model)].name : handle.loaded->name;
        if (flags != nullptr && className == "SerializableAttribute" && !onField)
            *flags |= VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE;
        if (flags != nullptr && className == "NonSerializedAttribute" && onField)
            *flags |= VURDEL_FIELD_ATTRIBUTE_NOT_SERIALIZED;
        out.push_back(std::move(attribute));
    }
    return true;
}

bool Writer::ResolveAttributes()
{
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        Model& model = m_Models[i];
        const int index = static_cast<int>(i);
        Scope scope;
        scope.model = index;
        if (!ResolveAttributeList(model.text.attributes, scope, model.attributes, &model.flags, false))
            return FailIn(index, m_Error);
        for (FieldModel& field : model.fields)
        {
            if (!ResolveAttributeList(field.text.attributes, scope, field.attributes, &field.flags, true))
                return FailIn(index, "field " + field.text.name + ": " + m_Error);
        }
        for (size_t m = 0; m < model.methods.size(); ++m)
        {
            MethodModel& method = model.methods[m];
            Scope methodScope = scope;
            methodScope.method = static_cast<int>(m);
            methodScope.methodGenerics = &method.text.genericParameters;
            if (!ResolveAttributeList(method.text.attributes, methodScope, method.attributes, nullptr, false))
                return FailIn(index, "method " + method.text.name + ": " + m_Error);
        }
    }
    return true;
}
}
