/*
 * Checks the values that small attribute constructors store and the static default vertex of the
 * UI. Fields are read straight from the object's memory or the class statics, while the former
 * name goes through its getter.
 */
#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"

using namespace KestuEngine;

namespace
{
class SmallScriptClasses : public RecordedCallsTest
{
protected:
    // Copies sizeof(T) bytes from the field's offset, counted from the start of the object. T must
    // have the field's own type and the name must exist, as neither is checked here.
    template <typename T>
    static T FieldOf(VurdelObject* object, const char* name)
    {
        VurdelField* field = vurdel_class_get_field_from_name(vurdel_object_get_class(object), name);
        T value;
        std::memcpy(&value, reinterpret_cast<const char*>(object) + vurdel_field_get_offset(field), sizeof(T));
        return value;
    }
};

TEST_F(SmallScriptClasses, ASpaceIsEightHighUnlessGivenItsHeight)
{
    VurdelClass* space = EngineClass("KestuEngine", "SpaceAttribute");
    ASSERT_NE(space, nullptr);
    VurdelObject* plain = vurdel::NewObject(space);
    InvokeMethod(space, ".ctor", 0, plain, {});
    EXPECT_EQ(FieldOf<float>(plain, "height"), 8.0f);
    VurdelObject* six = vurdel::NewObject(space);
    float height = 6.0f;
    InvokeMethod(space, ".ctor", 1, six, {&height});
    EXPECT_EQ(FieldOf<float>(six, "height"), 6.0f);
}

TEST_F(SmallScriptClasses, AFormerNameIsKeptForTheSerializer)
{
    VurdelClass* formerly = EngineClass("KestuEngine.Serialization", "FormerlySerializedAsAttribute");
    ASSERT_NE(formerly, nullptr);
    VurdelObject* attribute = vurdel::NewObject(formerly);
    InvokeMethod(formerly, ".ctor", 1, attribute, {vurdel::NewString("m_Speed")});
    EXPECT_EQ(Text(reinterpret_cast<VurdelString*>(InvokeMethod(formerly, "get_oldName", 0, attribute, {}))), "m_Speed");
}

TEST_F(SmallScriptClasses, TheDefaultVertexFacesBackWhiteWithTheDefaultTangent)
{
    const UIVertex_t::Statics& statics = StaticsOf<UIVertex_t>();
    const UIVertex_t& v = statics.simpleVert;
    // Position 0,0,0 and normal 0,0,-1, then four coordinate pairs of 0, then the tangent
    // 1,0,0,-1: 3 + 3 + 8 + 4 = 18 floats.
    const float expected[18] = {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1};
    // Position and normal, then past the colour the four texture coordinates and the tangent.
    float words[18] = {};
    // 24 bytes are six floats, so the normal must follow the position without a gap.
    std::memcpy(words, &v.position, 24);
    std::memcpy(words + 6, &v.uv0, 12 * sizeof(float));
    // Compares bits and not values, so a -0.0 in place of 0 would fail.
    EXPECT_EQ(std::memcmp(words, expected, sizeof(words)), 0);
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(statics.s_DefaultTangent.w, -1.0f);
    EXPECT_EQ(statics.s_DefaultColor.g, 255);
}
}
