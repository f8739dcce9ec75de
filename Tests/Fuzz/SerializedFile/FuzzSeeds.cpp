/*
 * Builds a small set of live objects and stores them as serialized files that serve as fuzzing
 * seeds, one file for each combination of settings. WriteSerializedFileSeeds is the entry: it
 * first has the texture classes written, then its own linked test objects in a range of format
 * versions. Each set is made once, passed to a new SerializedFileWriter for every file under the
 * same path IDs, and destroyed after the last one. The texture part changes the global graphics
 * caps while it runs and puts them back at the end.
 */
#include "Tests/Fuzz/SerializedFile/FuzzSeeds.h"

#include <string>

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2DArray.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Support/Loading/StoredTestClasses.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The object is made without an instance ID, and the caller has to destroy it; both writers below
// do so with DestroyObjectImmediately.
Object* MakeRow(const TypeRecord* row)
{
    return Object::CreateFromType(row, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
}

// The cast holds because the object is made from T's own row.
template <class T>
T* Make()
{
    return static_cast<T*>(MakeRow(T::GetTypeRecordStatic()));
}
}

namespace
{
// One texture of every stored class with pixels, in both byte orders, with
// and without type trees.
void WriteTextureSeeds(const char* folder)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // A copy by value: caps refers to the global itself, so the lines below change it for the
    // whole process until it is restored.
    const GraphicsCaps saved = caps;
    caps.has2DArrayTexture = caps.has3DTexture = true;
    caps.maxTextureArraySlices = 16;
    caps.npotTextures = kNPOTFull;
    Texture2D* plain = Make<Texture2D>();
    plain->InitTexture(4, 2, kTexFormatRGBA32, kTextureInitMipmap, 1, -1);
    Cubemap* cube = Make<Cubemap>();
    cube->InitTexture(2, 2, kTexFormatRGB24, kTextureInitMipmap, 6, -1);
    Texture3D* volume = Make<Texture3D>();
    volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true);
    Texture2DArray* array = Make<Texture2DArray>();
    array->InitTexture(2, 2, 3, kTexFormatRGBA32, true);
    array->GetStreamData() = StreamingInfo{0, 16, "sharedassets0.resS"};
    RenderTexture* target = Make<RenderTexture>();
    // Bit 0 picks the byte order and bit 1 leaves out the type trees, so variant 3 is big-endian
    // without trees.
    for (int variant = 0; variant < 4; ++variant)
    {
        SerializedFileWriterSettings settings;
        settings.bigEndian = (variant & 1) != 0;
        settings.typeTrees = (variant & 2) == 0;
        SerializedFileWriter writer(settings);
        writer.AddObject(1, *plain);
        writer.AddObject(2, *cube);
        writer.AddObject(3, *volume);
        writer.AddObject(4, *array);
        writer.AddObject(5, *target);
        writer.WriteFile(Format("%s/seed-textures-%d.assets", folder, variant).c_str());
    }
    // The list type is spelled out because the pointers have different types, from which a bare
    // braced list could not be deduced.
    for (Object* object : std::initializer_list<Object*>{plain, cube, volume, array, target})
        Object::DestroyObjectImmediately(object);
    caps = saved;
}
} // namespace

void WriteSerializedFileSeeds(const char* folder)
{
    WriteTextureSeeds(folder);
    StoredAsset* first = Make<StoredAsset>();
    StoredAsset* second = Make<StoredAsset>();
    StoredManager* manager = Make<StoredManager>();
    // A row stand-in's row belongs to the engine's class wherever a linked
    // library brings that class, so these are made by row and kept untyped.
    Object* gameObject = MakeRow(RowGameObject::GetTypeRecordStatic());
    Object* script = MakeRow(RowScriptBehaviour::GetTypeRecordStatic());
    first->SetName("First");
    first->value = 12;
    first->colour = ColorRGBA32(1, 2, 3, 4);
    first->other = PPtr<Object>(second);
    // Three kinds of link: to the object itself, to another in the same file, and to an ID with no
    // object here, which MapReference below ties to path ID 3 of the external file.
    first->links = {PPtr<Object>(first), PPtr<Object>(manager), PPtr<Object>(InstanceID(-77777))};
    second->links = {PPtr<Object>(gameObject)};

    const uint32_t versions[] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (uint32_t version : versions)
    {
        for (int variant = 0; variant < 4; ++variant)
        {
            SerializedFileWriterSettings settings;
            settings.version = version;
            settings.bigEndian = (variant & 1) != 0;
            settings.typeTrees = (variant & 2) == 0;
            // Versions below 13 are written only with type trees. That gives two files for each of
            // the nine older versions and four for each of the five newer ones, 38 in all.
            if (!settings.typeTrees && version < 13)
                continue;
            SerializedFileWriter writer(settings);
            const int32_t external = writer.AddExternalReference("input.assets");
            writer.MapReference(-77777, external, 3);
            if (version >= 11)
                writer.AddScriptReference(external, 12000);
            writer.AddObject(1, *first);
            writer.AddObject(2, *second);
            writer.AddObject(3, *manager);
            writer.AddObject(4, *gameObject);
            writer.AddObject(5, *script);
            writer.WriteFile(Format("%s/seed-v%u-%d.assets", folder, version, variant).c_str());
        }
    }
    // The objects link to one another and are used again for every file, so none may go before the
    // last one is written.
    for (Object* object : std::initializer_list<Object*>{first, second, manager, gameObject, script})
        Object::DestroyObjectImmediately(object);
}
