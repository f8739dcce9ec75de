/*
 * Holds the value-type tables and the ownership rules behind a procedural material's data. Package
 * and archive data are shared by reference count, and assignment, destruction and replacement pass
 * through the two setters, which keep those counts balanced. An image input owns its image and
 * pixel buffer alone, so assigning one carries over only the texture reference and description.
 */
#include <cstdlib>

#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"

int32_t SubstanceValueComponents(int32_t valueType)
{
    // Types 5 to 7 and numbers outside the table give 0, so loops and compares over the components
    // do nothing. Type 9, for example, gives 3.
    static const int32_t kComponents[11] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};
    return valueType >= 0 && valueType <= 10 ? kComponents[valueType] : 0;
}

bool IsSubstanceIntValueType(int32_t valueType) { return valueType == 4 || (valueType >= 8 && valueType <= 10); }

int32_t SubstanceKitFormatToTextureFormat(int32_t kitFormat)
{
    switch (kitFormat)
    {
    case kSubstanceFormatRGBA8: return 4;
    case kSubstanceFormatDXT1: return 10;
    case kSubstanceFormatPVRTC4: return 33;
    case kSubstanceFormatETC1: return 34;
    case kSubstanceFormatDXT5: return 12;
    // Callers test for a negative result before they compute a size from it.
    default: return -1;
    }
}

SubstanceImageInput& SubstanceImageInput::operator=(const SubstanceImageInput& other)
{
    if (this != &other)
    {
        texture = other.texture;
        description = other.description;
    }
    return *this;
}

SubstanceImageInput::~SubstanceImageInput()
{
    FreeImage();
    if (pixels != nullptr)
        FreeWithLabel(pixels, kMemSubstance);
}

void SubstanceImageInput::FreeImage()
{
    if (image != nullptr)
        KESTU_DELETE(image, kMemSubstance);
    // Cleared so that a second call, such as the destructor's, finds nothing to delete.
    image = nullptr;
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this == &other)
        return *this;
    material = other.material;
    flags = other.flags;
    inputs = other.inputs;
    imageInputs = other.imageInputs;
    outputs = other.outputs;
    name = other.name;
    for (int32_t i = 0; i < kSubstanceCacheKeySize; ++i)
        cacheKey[i] = other.cacheKey[i];
    loadingBehavior = other.loadingBehavior;
    SetPackage(other.package);
    SetArchiveData(other.archiveData);
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    SetPackage(nullptr);
    SetArchiveData(nullptr);
}

void ProceduralMaterialData::SetPackage(SubstancePackage* replacement)
{
    // Retained before the old one is released: setting the same package again takes a count of 1
    // to 2 and back, never through 0.
    if (replacement != nullptr)
        replacement->Retain();
    SubstancePackage* previous = package;
    package = replacement;
    if (previous != nullptr)
        previous->Release();
}

void ProceduralMaterialData::SetArchiveData(SubstanceArchiveData* replacement)
{
    if (replacement != nullptr)
        replacement->Retain();
    SubstanceArchiveData* previous = archiveData;
    archiveData = replacement;
    if (previous != nullptr)
        previous->Release();
}

void ProceduralMaterialData::MarkInputsDirty()
{
    for (SubstanceInput& input : inputs)
        input.flags |= kSubstanceInputDirty;
}
