/*
 * Writes the built-in resources once, then walks the row table and loads the texture of each
 * GameSkin row to check its name, width and a few bytes of its pixels. The expected values come
 * from the same table that gives the local file IDs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tools/Content/MeshWriter.h"

namespace
{
class BuiltinSkinWriter : public DataFolderTest
{
};

// Without a scripting runtime the skin itself is left out; its textures are
// there at their rows, each a face inside a darker border.
TEST_F(BuiltinSkinWriter, TheSkinsTexturesAreAtTheirRowsWithTheirFileNames)
{
    std::string error;
    ASSERT_TRUE(WriteBuiltinResources(FullPath("kestu default resources"), error)) << error;
    int textures = 0;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
    {
        // Nine is the length of "GameSkin/"; the stored texture name is the row name without that
        // prefix.
        if (row.type != &NativeType::Texture2D || std::strncmp(row.name, "GameSkin/", 9) != 0)
            continue;
        ++textures;
        auto* texture = dynamic_cast<Texture2D*>(PPtr<Object>(GetPersistentManager().GetInstanceIDForPath("kestu default resources", row.localFileID)).Get());
        ASSERT_NE(texture, nullptr) << row.name;
        EXPECT_STREQ(texture->GetName(), row.name + 9);
        ASSERT_EQ(texture->GetDataWidth(), 12) << row.name;
        const uint8_t* pixels = texture->GetTextureData()->GetData();
        const uint8_t* corner = pixels;
        // Texel (6, 6) of a 12-wide image at four bytes a texel: (6 * 12 + 6) * 4 = byte 312.
        const uint8_t* middle = pixels + (6 * 12 + 6) * 4;
        EXPECT_LT(corner[2], middle[2]) << row.name;
        EXPECT_EQ(middle[3], 255) << row.name;
    }
    // Without the count the loop would also pass if no row matched.
    EXPECT_EQ(textures, 26);
    EXPECT_EQ(PPtr<Object>(GetPersistentManager().GetInstanceIDForPath("kestu default resources", 11000)).Get(), nullptr);
}
} // namespace
