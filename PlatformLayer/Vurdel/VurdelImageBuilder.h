#pragma once
#include <memory>
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// An image declared at run time, for tests: the same declarations as
// VURDEL_CLASS bodies take, written to metadata in memory and loaded like a
// metadata file, so a test's classes go through the writer and the loader.
// Names resolve against the image's own classes and every image loaded
// already (the class library, the engine's images).
//
//   vurdel::ImageBuilder image("Game.dll", "KestuEngine");
//   image.Class<Player_t>("public class Player : VurdelBehaviour")
//       .Method<&Player_Start>("public IEnumerator Start()")
//       .Method<&Player_Update>("public void Update(int frame)");
//   VurdelImage* loaded = image.Build(&error);
//
// Main thread. A built image stays for the rest of the process.
namespace vurdel
{
class ImageBuilder
{
public:
    explicit ImageBuilder(const char* imageName, const char* usings = "");
    ~ImageBuilder();
    ImageBuilder(const ImageBuilder&) = delete;
    ImageBuilder& operator=(const ImageBuilder&) = delete;

    // A class laid out as the struct T (its fields declared with VURDEL_FIELD
    // on the returned members, named c).
    template <typename T>
    ClassMembers<T> Class(const char* signature)
    {
        return ClassMembers<T>(AddClass(signature, LayoutOf<T>(), &tClassOf<T>));
    }
    // A class the runtime lays out (fields declared without members).
    ClassMembers<NoLayout> Class(const char* signature)
    {
        return ClassMembers<NoLayout>(AddClass(signature, ClassLayout{-1, 8, 0, true}, nullptr));
    }

    // The loaded image; null with the reason in *error when a declaration or
    // the load fails.
    VurdelImage* Build(std::string* error = nullptr);

private:
    MemberSink& AddClass(const char* signature, ClassLayout layout, VurdelClass** handle);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
