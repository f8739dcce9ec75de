#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

#include <cstddef>
#include <cstring>

#include <xxhash.h>

namespace vurdel::metadata::writer
{
uint32_t Writer::String(const std::string& text)
{
    auto entry = m_StringIndex.find(text);
    if (entry != m_StringIndex.end())
        return entry->second;
    const uint32_t offset = static_cast<uint32_t>(m_Strings.size());
    m_Strings.insert(m_Strings.end(), text.begin(), text.end());
    m_Strings.push_back('\0');
    m_StringIndex.emplace(text, offset);
    return offset;
}

uint32_t Writer::Constant(const ConstantOut& constant, std::vector<ConstantRecord>& constants)
{
    ConstantRecord record{};
    record.type = constant.type;
    record.kind = constant.kind;
    record.value = constant.kind == kConstantString ? String(constant.text) : constant.value;
    constants.push_back(record);
    return static_cast<uint32_t>(constants.size() - 1);
}

void Writer::Attributes(const std::vector<AttributeOut>& list, uint32_t& first, uint32_t& count, std::vector<AttributeRecord>& attributes,
                std::vector<NamedArgumentRecord>& named, std::vector<ConstantRecord>& constants)
{
    first = static_cast<uint32_t>(attributes.size());
    count = static_cast<uint32_t>(list.size());
    for (const AttributeOut& attribute : list)
    {
        AttributeRecord record{};
        record.type = attribute.type;
        record.constructor = attribute.constructor;
        record.firstArgument = static_cast<uint32_t>(constants.size());
        record.argumentCount = static_cast<uint32_t>(attribute.arguments.size());
        for (const ConstantOut& argument : attribute.arguments)
            Constant(argument, constants);
        record.firstNamed = static_cast<uint32_t>(named.size());
        record.namedCount = static_cast<uint32_t>(attribute.named.size());
        for (const auto& [name, value] : attribute.named)
            named.push_back(NamedArgumentRecord{String(name), Constant(value, constants)});
        attributes.push_back(record);
    }
}

template <typename Record>
void Writer::AppendSection(std::vector<uint8_t>& out, FileHeader& header, SectionIndex index, const std::vector<Record>& records)
{
    while (out.size() % kSectionAlignment != 0)
        out.push_back(0);
    SectionRecord& section = header.sections[index];
    section.offset = static_cast<uint32_t>(out.size());
    section.count = static_cast<uint32_t>(records.size());
    section.recordSize = static_cast<uint32_t>(sizeof(Record));
    section.size = static_cast<uint32_t>(records.size() * sizeof(Record));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(records.data());
    out.insert(out.end(), bytes, bytes + section.size);
}

void Writer::Emit(uint64_t buildHash, std::vector<uint8_t>& out)
{
    std::vector<ImageRecord> images;
    std::vector<TypeDefinitionRecord> types;
    std::vector<FieldRecord> fields;
    std::vector<MethodRecord> methods;
    std::vector<ParameterRecord> parameters;
    std::vector<GenericParameterRecord> genericParameters;
    std::vector<AttributeRecord> attributes;
    std::vector<NamedArgumentRecord> namedArguments;
    std::vector<ConstantRecord> constants;

    // Resolution is over: bring the references into file order.
    std::vector<TypeReferenceRecord> typeReferences;
    for (const TypeRef& ref : m_Refs)
    {
        TypeReferenceRecord record{ref.kind, ref.a, ref.b, ref.c};
        switch (ref.kind)
        {
            case kTypeReferenceDefinition:
            case kTypeReferenceClassParameter:
                record.a = m_Models[ref.a].order;
                break;
            case kTypeReferenceMethodParameter:
                record.a = m_Models[ref.a].firstMethod + ref.b;
                record.b = ref.c;
                record.c = 0;
                break;
            case kTypeReferenceExternal:
                record.a = String(ref.image);
                record.b = String(ref.namespaze);
                record.c = String(ref.name);
                break;
            default:
                break;
        }
        typeReferences.push_back(record);
    }

    for (const std::string& image : m_Images)
        images.push_back(ImageRecord{String(image)});

    for (int index : m_Ordered)
    {
        const Model& model = m_Models[static_cast<size_t>(index)];
        const ClassLayout& layout = model.source->layout;
        TypeDefinitionRecord type{};
        type.image = model.image;
        type.name = String(model.name);
        type.namespaze = String(model.namespaze);
        type.flags = model.flags;
        type.kind = model.kind;
        type.parent = model.parent;
        type.declaringType = model.declaring >= 0 ? m_Models[static_cast<size_t>(model.declaring)].order : kNone;
        type.enumUnderlying = model.underlying;
        const bool hasLayout = layout.instanceSize >= 0 && model.text.kind != ClassText::kInterface;
        const bool valueType = (model.kind & kTypeKindValueType) != 0;
        type.instanceSize = hasLayout ? layout.instanceSize + (valueType ? static_cast<int32_t>(kVurdelObjectHeaderSize) : 0) : -1;
        type.alignment = hasLayout && valueType ? layout.alignment : 0;
        type.staticsSize = layout.staticsSize;
        type.typeCode = model.typeCode;
        type.firstGenericParameter = static_cast<uint32_t>(genericParameters.size());
        type.genericParameterCount = static_cast<uint32_t>(model.text.genericParameters.size());
        for (const std::string& name : model.text.genericParameters)
            genericParameters.push_back(GenericParameterRecord{String(name)});
        type.firstField = static_cast<uint32_t>(fields.size());
        type.fieldCount = static_cast<uint32_t>(model.fields.size());
        for (const FieldModel& field : model.fields)
        {
            FieldRecord record{};
            record.name = String(field.text.name);
            record.type = field.type;
            record.flags = field.flags;
            record.offset = field.offset;
            record.constant = field.hasConstant ? Constant(field.constant, constants) : kNone;
            record.nativeKind = static_cast<uint32_t>(field.native.kind);
            record.nativeSize = field.native.size;
            Attributes(field.attributes, record.firstAttribute, record.attributeCount, attributes, namedArguments, constants);
            fields.push_back(record);
        }
        type.firstMethod = static_cast<uint32_t>(methods.size());
        type.methodCount = static_cast<uint32_t>(model.methods.size());
        for (const MethodModel& method : model.methods)
        {
            MethodRecord record{};
            record.name = String(method.text.name);
            record.returnType = method.returnType;
            record.flags = method.flags;
            record.firstParameter = static_cast<uint32_t>(parameters.size());
            record.parameterCount = static_cast<uint32_t>(method.parameters.size());
            for (size_t p = 0; p < method.parameters.size(); ++p)
            {
                const std::string& name = p < method.text.parameters.size() ? method.text.parameters[p].name : std::string();
                parameters.push_back(ParameterRecord{String(name), method.parameters[p]});
            }
            record.code = method.code;
            record.firstGenericParameter = static_cast<uint32_t>(genericParameters.size());
            record.genericParameterCount = static_cast<uint32_t>(method.text.genericParameters.size());
            for (const std::string& name : method.text.genericParameters)
                genericParameters.push_back(GenericParameterRecord{String(name)});
            Attributes(method.attributes, record.firstAttribute, record.attributeCount, attributes, namedArguments, constants);
            methods.push_back(record);
        }
        type.firstInterface = static_cast<uint32_t>(m_TypeLists.size());
        type.interfaceCount = static_cast<uint32_t>(model.interfaces.size());
        m_TypeLists.insert(m_TypeLists.end(), model.interfaces.begin(), model.interfaces.end());
        Attributes(model.attributes, type.firstAttribute, type.attributeCount, attributes, namedArguments, constants);
        type.declaration = model.source->handle != nullptr ? static_cast<uint32_t>(index) : kNone;
        types.push_back(type);
    }

    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.version = kFormatVersion;
    header.headerSize = sizeof(FileHeader);
    header.buildHash = buildHash;
    header.sectionCount = kSectionCount;
    out.assign(sizeof(FileHeader), 0);
    // Every record is made, so the string heap and the type lists are complete.
    const std::vector<char>& strings = m_Strings;
    const std::vector<uint32_t>& typeLists = m_TypeLists;
#define VURDEL_APPEND_SECTION(member, Record) AppendSection(out, header, kSection_##member, member);
    VURDEL_METADATA_SECTIONS(VURDEL_APPEND_SECTION)
#undef VURDEL_APPEND_SECTION
    header.fileSize = out.size();
    std::memcpy(out.data(), &header, sizeof(header));
    header.checksum = XXH64(out.data(), out.size(), kChecksumSeed);
    std::memcpy(out.data() + offsetof(FileHeader, checksum), &header.checksum, sizeof(header.checksum));
}
}
