#pragma once
#include <cstdint>

// Limits of the script field serialization.

// Fields at this depth or deeper that are classes, arrays or lists are not walked.
constexpr int32_t kScriptSerializationDepthLimit = 8;
// The depth the limit warning names.
constexpr int32_t kScriptSerializationReportedDepth = 7;
// (key, list) slots of one script class's command cache.
constexpr int32_t kSerializationCommandCacheSlots = 9;
// The buffer reference type names are composed in, and the longest class name it keeps.
constexpr int32_t kScriptReferenceTypeNameCapacity = 128;
constexpr int32_t kScriptReferenceClassNameLimit = 120;
// Bytes of the object header that field offsets count.
constexpr int32_t kScriptFieldHeaderSize = 16;
// Meta flag of fixed-size buffers.
constexpr uint32_t kMetaFlagFixedBuffer = 0x8000000;

// The ECMA-335 element-type codes the walk tests.
constexpr int32_t kScriptTypeCodeI8 = 10;
constexpr int32_t kScriptTypeCodeU8 = 11;
constexpr int32_t kScriptTypeCodeValueType = 17;
constexpr int32_t kScriptTypeCodeClass = 18;
constexpr int32_t kScriptTypeCodeGenericInstance = 21;
constexpr int32_t kScriptTypeCodeArray = 29;

// ECMA-335 field and type attribute bits.
constexpr uint32_t kScriptFieldRefusedFlags = 0xB0;  // static, init-only, not serialized
constexpr uint32_t kScriptFieldAccessMask = 7;
constexpr uint32_t kScriptFieldPublic = 6;
constexpr uint32_t kScriptTypeSerializable = 0x2000;
