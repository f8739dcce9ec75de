/*
 * Checks what scripts see of canvases, canvas groups and canvas renderers by calling the bindings
 * on wrapped native components. The fixture's constructor first supplies the vertex class and a
 * screen manager, and its helpers then build objects, parented where a test needs nesting, because
 * much of what a nested canvas answers comes from an ancestor. The vertex stream tests turn native
 * vectors into script lists, run a split or create call, and read the raw elements back. Numbered
 * vertices make it visible when a channel or an entry ends up in the wrong place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/TextRendering/UIVertex.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/Scripting/MissingEngineEntries.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// The engine image declares no UIVertex yet: a test image of the scripts'
// layout (76 bytes) stands in for the text-rendering table's entry.
ScriptingImagePtr UIVertexImage()
{
    // The fixture asks for this image before each test, but it is built just once and then reused.
    static ScriptingImagePtr image = [] {
        vurdel::ImageBuilder builder("Assembly - CanvasBindings.dll", "KestuEngine");
        // The fields add up to 12 + 12 + 4 + 4 * 8 + 16 = 76 bytes. Their order matters as well,
        // since elements are exchanged with the native UIVertex as raw memory.
        builder.Class("public struct KestuEngine.UIVertex")
            .Field("public Vector3 position")
            .Field("public Vector3 normal")
            .Field("public Color32 color")
            .Field("public Vector2 uv0")
            .Field("public Vector2 uv1")
            .Field("public Vector2 uv2")
            .Field("public Vector2 uv3")
            .Field("public Vector4 tangent");
        VurdelImage* built = BuildTestImageOrAbort(builder, "the canvas binding test image");
        return built;
    }();
    return image;
}

class UICanvasBindings : public BindingTest
{
protected:
    UICanvasBindings()
    {
        FillMissingTextRenderingModuleEntries(UIVertexImage());
        // The fixture is constructed anew for each test, so the check keeps a screen manager that
        // already exists from being set up a second time.
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
    }

    // Makes an object with a RectTransform and hands it to the fixture to keep. A parent has to
    // have a RectTransform too, since parenting goes through that component and not through the
    // plain object.
    GameObject& MakeUIObject(const char* name, GameObject* parent)
    {
        GameObject& gameObject = *CreateGameObject(name, true, 0, {"RectTransform"});
        Keep(gameObject);
        if (parent != nullptr)
            gameObject.QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
        return gameObject;
    }

    // Adds a component and returns it as its own type. The cast is unchecked but matches, because
    // the type record comes from the same T.
    template <class T>
    T& AddTo(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::GetTypeRecordStatic()));
    }

    // The object is parented before the canvas is added, so a nested canvas already has its
    // ancestors above it when it is created.
    UI::Canvas& MakeCanvas(const char* name, GameObject* parent = nullptr) { return AddTo<UI::Canvas>(MakeUIObject(name, parent)); }
};

// A List<T> holding the values.
template <class T>
ScriptingObjectPtr ListOf(ScriptingClassPtr elementClass, const std::vector<T>& values)
{
    // Makes room for all the values up front, while the list's size grows with the adds.
    // elementClass must describe the same bytes as T, because ListAdd is given a bare address and
    // no type.
    VurdelList* list = vurdel::NewList(elementClass, static_cast<int32_t>(values.size()));
    for (const T& value : values)
        vurdel::ListAdd(list, &value);
    return list;
}

// The way back from ListOf. It stops at the list's size, so elements left in the items array
// beyond it do not show up here; a test that cares about them has to read the array itself.
template <class T>
std::vector<T> ElementsOf(ScriptingObjectPtr managed)
{
    const VurdelList* list = reinterpret_cast<const VurdelList*>(managed);
    std::vector<T> values;
    for (int32_t i = 0; i < list->size; ++i)
        values.push_back(*static_cast<const T*>(ScriptingArrayElementAddress(list->items, i, sizeof(T))));
    return values;
}

ScriptingObjectPtr EmptyList(ScriptingClassPtr elementClass) { return vurdel::NewList(elementClass); }

// Puts n into every channel and makes the channels differ, so a misplaced value can be traced. For
// n = 5 the position is (5, 5.1, 5.2), the normal (-5, 0, 1), the red byte 5, and uv2 is (5, 2),
// its second part naming the channel. Keep n between 0 and 255, as it is cast to a byte for the
// colour.
UIVertex NumberedVertex(float n)
{
    UIVertex v;
    v.position = Vector3f(n, n + 0.1f, n + 0.2f);
    v.normal = Vector3f(-n, 0.0f, 1.0f);
    v.color = ColorRGBA32(static_cast<uint8_t>(n), 2, 3, 4);
    v.uv0 = Vector2f(n, 0.0f);
    v.uv1 = Vector2f(n, 1.0f);
    v.uv2 = Vector2f(n, 2.0f);
    v.uv3 = Vector2f(n, 3.0f);
    v.tangent = Vector4f(n, 0.0f, 0.0f, -1.0f);
    return v;
}

// The number in the static_assert has to change together with the table of names. This way a name
// that drops out is noticed at compile time, where the loop would merely run one round less.
TEST_F(UICanvasBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<UICanvasInternalCalls>;
    static_assert(Table::count == 51);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(UICanvasBindings, ANullOrDestroyedSelfRaisesTheEmptyNullReference)
{
    UI::Canvas& canvas = MakeCanvas("Gone");
    // Wrapped while the canvas is still alive, so the script object survives its native one and
    // stands for a reference that a script kept too long.
    ScriptingObjectPtr managed = Wrap(canvas);
    DestroyObjectChecked(&canvas);
    // A destroyed canvas and a null reference have to look the same to a script: same exception
    // class, same empty text.
    for (ScriptingObjectPtr self : {managed, ScriptingObjectPtr(nullptr)})
    {
        const CaughtScriptingException caught = CatchScriptingException([&] { CanvasBindings::get_sortingOrder(self); });
        EXPECT_EQ(caught.className, "System.NullReferenceException");
        EXPECT_EQ(caught.message, "");
    }
}

TEST_F(UICanvasBindings, SortingOrderIsKeptInSixteenBits)
{
    ScriptingObjectPtr canvas = Wrap(MakeCanvas("Root"));
    // 40000 does not fit a signed 16-bit value, whose highest is 32767, so it wraps to 40000 -
    // 65536 = -25536. No error is raised.
    CanvasBindings::set_sortingOrder(canvas, 40000);
    EXPECT_EQ(CanvasBindings::get_sortingOrder(canvas), -25536);
}

TEST_F(UICanvasBindings, ANestedCanvasWithoutOverrideSortingAnswersItsAncestorsOrderAndIgnoresTheSetter)
{
    // Three levels, so that the root and the nearest ancestor with its own sorting can be told
    // apart. At first neither lower canvas overrides sorting, and both follow the root.
    UI::Canvas& root = MakeCanvas("Root");
    UI::Canvas& middle = MakeCanvas("Middle", &root.GetGameObject());
    UI::Canvas& nested = MakeCanvas("Nested", &middle.GetGameObject());
    ASSERT_EQ(&nested.GetRootCanvas(), &root);
    CanvasBindings::set_sortingOrder(Wrap(root), 7);
    EXPECT_EQ(CanvasBindings::get_sortingOrder(Wrap(nested)), 7);

    // The 12 is dropped without an exception, and the getter still gives the root's 7.
    CanvasBindings::set_sortingOrder(Wrap(nested), 12);
    EXPECT_EQ(CanvasBindings::get_sortingOrder(Wrap(nested)), 7);
    EXPECT_FALSE(CanvasBindings::get_overrideSorting(Wrap(nested)));
    EXPECT_FALSE(CanvasBindings::get_isRootCanvas(Wrap(nested)));
    EXPECT_EQ(NativeOf(CanvasBindings::get_rootCanvas(Wrap(nested))), &root);

    // The override has to be switched on before the order is set, or the 3 would be ignored just
    // as the 12 was. From then on the nested canvas takes its order from the middle one and no
    // longer from the root, which keeps its 7.
    CanvasBindings::set_overrideSorting(Wrap(middle), true);
    CanvasBindings::set_sortingOrder(Wrap(middle), 3);
    EXPECT_EQ(CanvasBindings::get_sortingOrder(Wrap(nested)), 3);
    EXPECT_EQ(CanvasBindings::get_sortingOrder(Wrap(root)), 7);
}

TEST_F(UICanvasBindings, ScaleFactorIsTheRootsAndNeverBelowItsMinimum)
{
    UI::Canvas& root = MakeCanvas("Root");
    ScriptingObjectPtr nested = Wrap(MakeCanvas("Nested", &root.GetGameObject()));
    CanvasBindings::set_scaleFactor(Wrap(root), 2.5f);
    EXPECT_EQ(CanvasBindings::get_scaleFactor(nested), 2.5f);
    // Written through the nested canvas but read from the root, which shows that the setter
    // reaches the root as well. The 0 is raised to the minimum of 0.0001, so the factor read back
    // is never zero.
    CanvasBindings::set_scaleFactor(nested, 0.0f);
    EXPECT_FLOAT_EQ(CanvasBindings::get_scaleFactor(Wrap(root)), 0.0001f);

    CanvasBindings::set_referencePixelsPerUnit(Wrap(root), 64.0f);
    EXPECT_EQ(CanvasBindings::get_referencePixelsPerUnit(nested), 64.0f);
}

TEST_F(UICanvasBindings, AScreenCameraRootWithoutACameraRendersAsAnOverlay)
{
    UI::Canvas& root = MakeCanvas("Root");
    // The native mode is the camera one, yet with no camera assigned the script reads 0, the
    // overlay mode. The getter gives the mode in effect, not the stored one.
    root.SetRenderMode(UI::kRenderModeScreenCamera);
    EXPECT_EQ(CanvasBindings::get_renderMode(Wrap(root)), 0);
    EXPECT_EQ(CanvasBindings::get_worldCamera(Wrap(root)), nullptr);
    root.SetRenderMode(UI::kRenderModeWorld);
    // The nested canvas was given no mode of its own, so the 2 is the root's world mode.
    EXPECT_EQ(CanvasBindings::get_renderMode(Wrap(MakeCanvas("Nested", &root.GetGameObject()))), 2);
}

TEST_F(UICanvasBindings, TargetDisplayIsSignExtendedFromTheRoot)
{
    UI::Canvas& root = MakeCanvas("Root");
    // Stored in one signed byte. Widened without its sign, -3 would reach the script as 253.
    root.SetTargetDisplay(int8_t(-3));
    EXPECT_EQ(CanvasBindings::get_targetDisplay(Wrap(MakeCanvas("Nested", &root.GetGameObject()))), -3);
}

TEST_F(UICanvasBindings, RenderOrderIsTheRootListPlaceOrItsLength)
{
    UI::Canvas& first = MakeCanvas("First");
    UI::Canvas& nested = MakeCanvas("Nested", &first.GetGameObject());
    // A root canvas answers its index in the manager's list, which is below the list's length. The
    // nested canvas is not in that list and answers the length itself, one past the last index.
    // Comparing with the current length instead of fixed numbers keeps other root canvases from
    // mattering.
    const int32_t firstOrder = CanvasBindings::get_renderOrder(Wrap(first));
    const int32_t roots = static_cast<int32_t>(UI::GetCanvasManagerPtr()->GetRootCanvases().size());
    EXPECT_LT(firstOrder, roots);
    EXPECT_EQ(CanvasBindings::get_renderOrder(Wrap(nested)), roots);
}

TEST_F(UICanvasBindings, CanvasGroupAlphaIsClamped)
{
    ScriptingObjectPtr group = Wrap(AddTo<UI::CanvasGroup>(MakeUIObject("Group", nullptr)));
    const struct
    {
        float set, read;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}};
    for (const auto& c : cases)
    {
        CanvasGroupBindings::set_alpha(group, c.set);
        EXPECT_EQ(CanvasGroupBindings::get_alpha(group), c.read) << c.set;
    }
    // These are the defaults of a newly added group: nothing above has set them, and changing the
    // alpha has not touched them.
    EXPECT_TRUE(CanvasGroupBindings::get_interactable(group));
    EXPECT_TRUE(CanvasGroupBindings::get_blocksRaycasts(group));
    EXPECT_FALSE(CanvasGroupBindings::get_ignoreParentGroups(group));
}

TEST_F(UICanvasBindings, ARendererOutsideAnyCanvasHasNoDepth)
{
    ScriptingObjectPtr renderer = Wrap(AddTo<UI::CanvasRenderer>(MakeUIObject("Loose", nullptr)));
    EXPECT_EQ(CanvasRendererBindings::get_absoluteDepth(renderer), -1);
}

TEST_F(UICanvasBindings, RendererColourAndCullPassThrough)
{
    ScriptingObjectPtr renderer = Wrap(AddTo<UI::CanvasRenderer>(MakeUIObject("Renderer", nullptr)));
    // Each part is a sum of powers of two and so exact in a float, which allows the plain equality
    // below. The renderer gives 0.5 back as 0.5, without rounding it to a byte.
    const ColorRGBAf set(0.5f, 0.25f, 1.0f, 0.75f);
    CanvasRendererBindings::INTERNAL_CALL_SetColor(renderer, &set);
    ColorRGBAf read(0, 0, 0, 0);
    CanvasRendererBindings::INTERNAL_CALL_GetColor(renderer, &read);
    EXPECT_EQ(read.r, 0.5f);
    EXPECT_EQ(read.a, 0.75f);
    CanvasRendererBindings::set_cull(renderer, true);
    EXPECT_TRUE(CanvasRendererBindings::get_cull(renderer));
}

TEST_F(UICanvasBindings, SetMaterialOutsideTheListLogsAndChangesNothing)
{
    UI::CanvasRenderer& native = AddTo<UI::CanvasRenderer>(MakeUIObject("Renderer", nullptr));
    ScriptingObjectPtr renderer = Wrap(native);
    // With two materials the valid indices are 0 and 1, so the loop tries the first one past the
    // end and the first one below zero.
    CanvasRendererBindings::set_materialCount(renderer, 2);
    ASSERT_EQ(CanvasRendererBindings::get_materialCount(renderer), 2);
    for (int32_t index : {2, -1})
    {
        // Cleared in each round, so the entry count is 1 after SetMaterial and 2 after
        // SetPopMaterial, one message for each refused call. The bad index is logged, not raised,
        // so a script carries on after it.
        log.Clear();
        CanvasRendererBindings::SetMaterial(renderer, nullptr, index);
        ASSERT_EQ(log.Entries().size(), 1u) << index;
        EXPECT_EQ(log.Entries()[0].message, "Failed setting material. Index is out of bounds.");
        CanvasRendererBindings::SetPopMaterial(renderer, nullptr, index);
        EXPECT_EQ(log.Entries().size(), 2u) << index;
    }
    EXPECT_EQ(CanvasRendererBindings::get_materialCount(renderer), 2);
}

TEST_F(UICanvasBindings, SplitIndicesGivesOneIndexPerVertex)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingClassPtr vertexClass = GetTextRenderingModuleScriptingClasses().uIVertex;
    ASSERT_NE(vertexClass, nullptr);
    ScriptingObjectPtr vertices = ListOf(vertexClass, std::vector<UIVertex>{NumberedVertex(0), NumberedVertex(1), NumberedVertex(2)});
    ScriptingObjectPtr indices = EmptyList(common.int32);
    CanvasRendererBindings::SplitIndicesStreamsInternal(vertices, indices);
    // The indices are the positions 0, 1 and 2 of the vertices. No vertices are merged, and there
    // are as many indices as vertices.
    EXPECT_EQ(ElementsOf<int32_t>(indices), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(UICanvasBindings, SplitVertexStreamsFillsEachChannelList)
{
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    ScriptingClassPtr vertexClass = GetTextRenderingModuleScriptingClasses().uIVertex;
    ASSERT_NE(vertexClass, nullptr);
    // The step between elements in a script array must equal the native size, or every element
    // after the first would be read from the wrong place.
    ASSERT_EQ(ScriptingArrayElementSizeOfClass(ScriptingArrayClassGet(vertexClass, 1)), int32_t(sizeof(UIVertex)));
    ScriptingObjectPtr vertices = ListOf(vertexClass, std::vector<UIVertex>{NumberedVertex(5), NumberedVertex(6)});
    ScriptingObjectPtr positions = EmptyList(core.vector3), normals = EmptyList(core.vector3), colors = EmptyList(core.color32);
    ScriptingObjectPtr uv[4] = {EmptyList(core.vector2), EmptyList(core.vector2), EmptyList(core.vector2), EmptyList(core.vector2)};
    ScriptingObjectPtr tangents = EmptyList(core.vector4);
    // In the call, normals and tangents come after the four uv lists, unlike in the vertex, where
    // the normal is second. All the arguments are of one type, so the compiler would not catch a
    // swap.
    CanvasRendererBindings::SplitUIVertexStreamsInternal(vertices, positions, colors, uv[0], uv[1], uv[2], uv[3], normals, tangents);

    const std::vector<Vector3f> readPositions = ElementsOf<Vector3f>(positions);
    ASSERT_EQ(readPositions.size(), 2u);
    // The second vertex was numbered 6, and the y of its position is 6 + 0.1.
    EXPECT_EQ(readPositions[1].y, 6.1f);
    EXPECT_EQ(ElementsOf<Vector3f>(normals)[1].x, -6.0f);
    EXPECT_EQ(ElementsOf<ColorRGBA32>(colors)[0].r, 5);
    // The second part of each uv is its channel number, so two swapped uv lists would fail here
    // even though their first parts are equal.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(ElementsOf<Vector2f>(uv[channel])[1].y, float(channel)) << channel;
    EXPECT_EQ(ElementsOf<Vector4f>(tangents)[0].w, -1.0f);
}

// The channel lists of the vertices given, in the calls' argument order.
struct ChannelLists
{
    ScriptingObjectPtr positions, colors, uv0, uv1, uv2, uv3, normals, tangents;
};

// Takes the vertices apart natively, without the split binding, so the create tests do not depend
// on the split calls being right.
ChannelLists ChannelsOf(const std::vector<UIVertex>& source)
{
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv[4];
    std::vector<Vector4f> tangents;
    for (const UIVertex& v : source)
    {
        positions.push_back(v.position);
        normals.push_back(v.normal);
        colors.push_back(v.color);
        uv[0].push_back(v.uv0);
        uv[1].push_back(v.uv1);
        uv[2].push_back(v.uv2);
        uv[3].push_back(v.uv3);
        tangents.push_back(v.tangent);
    }
    // The values are matched to the struct's members by position, and as all of them are of one
    // type, a wrong order would still compile.
    return ChannelLists{ListOf(core.vector3, positions), ListOf(core.color32, colors), ListOf(core.vector2, uv[0]), ListOf(core.vector2, uv[1]),
                        ListOf(core.vector2, uv[2]),     ListOf(core.vector2, uv[3]), ListOf(core.vector3, normals), ListOf(core.vector4, tangents)};
}

void CreateStream(ScriptingObjectPtr vertices, const ChannelLists& c, ScriptingObjectPtr indices)
{
    CanvasRendererBindings::CreateUIVertexStreamInternal(vertices, c.positions, c.colors, c.uv0, c.uv1, c.uv2, c.uv3, c.normals, c.tangents, indices);
}

TEST_F(UICanvasBindings, CreateVertexStreamTakesTheEntriesTheIndicesName)
{
    ScriptingClassPtr vertexClass = GetTextRenderingModuleScriptingClasses().uIVertex;
    ASSERT_NE(vertexClass, nullptr);
    const ChannelLists channels = ChannelsOf({NumberedVertex(10), NumberedVertex(11), NumberedVertex(12)});
    ScriptingObjectPtr vertices = EmptyList(vertexClass);
    // Index 2 comes first, so the first vertex built is number 12 and the second number 10, while
    // number 11 is never used. The result is as long as the index list, not as the channels.
    CreateStream(vertices, channels, ListOf(GetCommonScriptingClasses().int32, std::vector<int32_t>{2, 0}));

    const std::vector<UIVertex> built = ElementsOf<UIVertex>(vertices);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].position.x, 12.0f);
    EXPECT_EQ(built[0].uv3.x, 12.0f);
    EXPECT_EQ(built[0].color.r, 12);
    EXPECT_EQ(built[1].position.x, 10.0f);
    EXPECT_EQ(built[1].tangent.x, 10.0f);
    EXPECT_EQ(built[1].normal.x, -10.0f);
}

TEST_F(UICanvasBindings, AnIndexOutsideTheChannelsRaisesArgumentOutOfRange)
{
    ScriptingClassPtr vertexClass = GetTextRenderingModuleScriptingClasses().uIVertex;
    ASSERT_NE(vertexClass, nullptr);
    const ChannelLists channels = ChannelsOf({NumberedVertex(1), NumberedVertex(2)});
    // The channels hold two entries, so 2 is the first index too high and -1 the first too low.
    for (int32_t index : {2, -1})
    {
        ScriptingObjectPtr vertices = EmptyList(vertexClass);
        // A valid index 0 goes before the bad one, so the call has an entry it could already have
        // stored. The list must still have size 0 afterwards: a failed call leaves no partial
        // result in it.
        const CaughtScriptingException caught = CatchScriptingException(
            [&] { CreateStream(vertices, channels, ListOf(GetCommonScriptingClasses().int32, std::vector<int32_t>{0, index})); });
        EXPECT_EQ(caught.className, "System.ArgumentOutOfRangeException") << index;
        EXPECT_EQ(reinterpret_cast<VurdelList*>(vertices)->size, 0) << index;
    }
}

TEST_F(UICanvasBindings, ANullListRaisesTheNullTextReference)
{
    ScriptingObjectPtr indices = EmptyList(GetCommonScriptingClasses().int32);
    for (bool nullVertices : {true, false})
    {
        const CaughtScriptingException caught = CatchScriptingException([&] {
            // In the first round the vertices are null, in the second the indices. The text here
            // is "(null)", not the empty one that a null canvas gives.
            CanvasRendererBindings::SplitIndicesStreamsInternal(nullVertices ? nullptr : indices, nullVertices ? indices : nullptr);
        });
        EXPECT_EQ(caught.className, "System.NullReferenceException") << nullVertices;
        EXPECT_EQ(caught.message, "(null)") << nullVertices;
    }
}

TEST_F(UICanvasBindings, ALongerItemsArrayIsKeptWithItsElementsPastTheResults)
{
    ScriptingClassPtr vertexClass = GetTextRenderingModuleScriptingClasses().uIVertex;
    ASSERT_NE(vertexClass, nullptr);
    // Four old values, while the two vertices below produce two indices, so the list already has
    // more room than the result needs.
    ScriptingObjectPtr indices = ListOf(GetCommonScriptingClasses().int32, std::vector<int32_t>{7, 8, 9, 10});
    VurdelList* list = reinterpret_cast<VurdelList*>(indices);
    ScriptingArrayPtr itemsBefore = list->items;
    const int32_t versionBefore = list->version;
    CanvasRendererBindings::SplitIndicesStreamsInternal(ListOf(vertexClass, std::vector<UIVertex>{NumberedVertex(0), NumberedVertex(1)}), indices);
    // The call writes into the existing array instead of allocating a new one, sets the size to 2
    // and counts the whole fill as one change of version, not one per element.
    EXPECT_EQ(list->items, itemsBefore);
    EXPECT_EQ(list->size, 2);
    EXPECT_EQ(list->version, versionBefore + 1);
    // Read straight from the items array, because ElementsOf stops at the new size of 2. The old 9
    // and 10 are still there: elements past the results are not cleared.
    EXPECT_EQ(*static_cast<const int32_t*>(ScriptingArrayElementAddress(list->items, 2, 4)), 9);
    EXPECT_EQ(*static_cast<const int32_t*>(ScriptingArrayElementAddress(list->items, 3, 4)), 10);
    EXPECT_EQ(ElementsOf<int32_t>(indices), (std::vector<int32_t>{0, 1}));
}
}
