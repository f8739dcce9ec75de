/*
 * Replaces the engine functions that scripts call with fakes, most of which write their call as
 * one line of text into Recorded(), while some take their result from Answers(). A table pairs
 * each internal call's name with its fake, and SetUpTestSuite registers the whole table once. A
 * test then sets the answers, runs script code and compares the lines. The helpers at the end find
 * script classes and methods by name and invoke them.
 */
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"

#include <cstdio>
#include <sstream>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Textures/RenderTextureDescriptor.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Returned by reference, so the tests clear and compare the same vector that the fakes append to.
// It has no lock: a fake that can run on another thread must not record.
std::vector<std::string>& Recorded()
{
    static std::vector<std::string> calls;
    return calls;
}

// One set of answers serves all the fakes, and a changed answer holds until something sets it
// again.
StandInAnswers& Answers()
{
    static StandInAnswers answers;
    return answers;
}

namespace
{
// Joins the parts with single spaces in the stream's default format, which the expected texts
// depend on: a bool prints as 1 or 0, 5.0f as 5 and infinity as inf. Record("Stop", true, 1) gives
// "Stop 1 1".
template <typename... Parts>
void Record(const Parts&... parts)
{
    std::ostringstream line;
    // The fold below takes the parts from left to right and clears this after the first one, so
    // the line has no leading space.
    bool first = true;
    ((line << (first ? "" : " ") << parts, first = false), ...);
    Recorded().push_back(line.str());
}

// Writes the vector without spaces, as in "(1,0.5)", so it stays a single word of the recorded
// line.
std::string Vector2Text(const Vector2f* v)
{
    std::ostringstream text;
    text << "(" << v->x << "," << v->y << ")";
    return text.str();
}

// ---- rendering
VurdelObject* GetTemporary_Internal(const RenderTextureDescriptor* d)
{
    // The flags are formatted apart because Record would print them in decimal. "0x", at most
    // eight hex digits and the terminator take 11 characters, so 16 are enough.
    char flags[16];
    std::snprintf(flags, sizeof(flags), "0x%X", d->flags);
    Record("GetTemporary", d->width, d->height, "samples", d->antiAliasing, "depth", d->depthFormat, "format", d->colorFormat, "flags", flags,
           "memoryless", d->memorylessMode);
    // No texture is made: only the request that was put together matters here.
    return nullptr;
}
int32_t PropertyToID(VurdelString* name)
{
    // A stable stand-in identifier per name.
    uint32_t id = 0;
    // The arithmetic is unsigned, so a long name wraps round with a defined result. "ab" gives 97
    // * 31 + 98 = 3105. The cast makes bytes above 127 count the same whether char is signed or
    // not.
    for (char c : vurdel::ToUTF8(name))
        id = id * 31u + static_cast<unsigned char>(c);
    Record("PropertyToID", Text(name));
    return static_cast<int32_t>(id);
}
void SetFloatImpl(VurdelObject*, int32_t id, float value) { Record("SetFloatImpl", id, value); }
void SetIntImpl(VurdelObject*, int32_t id, int32_t value) { Record("SetIntImpl", id, value); }
void SetVectorImpl(VurdelObject*, int32_t id, const Vector4f* v) { Record("SetVectorImpl", id, v->x, v->y, v->z, v->w); }
VurdelObject* GetTextureImpl(VurdelObject*, int32_t id)
{
    Record("GetTextureImpl", id);
    return nullptr;
}
void BlitMaterial(VurdelObject*, VurdelObject*, VurdelObject*, int32_t pass, bool setRT, const Vector2f* scale, const Vector2f* offset)
{
    Record("BlitMaterial pass", pass, "setRT", setRT, "scale", Vector2Text(scale), "offset", Vector2Text(offset));
}
// Whether a native pointer was given is recorded as 1 or 0, since the address itself would differ
// from run to run.
void Texture2DCreate(VurdelObject*, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, void* native)
{
    Record("Texture2D.Internal_Create", width, height, "format", format, "mipmap", mipmap, "linear", linear, "native", native != nullptr);
}

// ---- physics and particles
bool RaycastTest(const Vector3f*, const Vector3f*, float maxDistance, int32_t mask, int32_t query)
{
    // Origin and direction are left out; the line holds just the values that an overload may have
    // filled in.
    Record("RaycastTest", maxDistance, mask, query);
    return false;
}
// Reports a miss and leaves the hit structure as the caller passed it. The line says "Raycast",
// which sets it apart from the call without a hit.
bool RaycastHit(const Vector3f*, const Vector3f*, void*, float maxDistance, int32_t mask, int32_t query)
{
    Record("Raycast", maxDistance, mask, query);
    return false;
}
VurdelArray* RaycastAll(const Vector3f*, const Vector3f*, float maxDistance, int32_t mask, int32_t query)
{
    Record("RaycastAll", maxDistance, mask, query);
    return nullptr;
}
void Play(VurdelObject*, bool withChildren) { Record("Play", withChildren); }
void Pause(VurdelObject*, bool withChildren) { Record("Pause", withChildren); }
void Stop(VurdelObject*, bool withChildren, int32_t behaviour) { Record("Stop", withChildren, behaviour); }

// ---- meshes
bool MeshCanAccess(VurdelObject*) { return Answers().meshReadable; }
// This and its two neighbours answer without recording, so a record shows only what the script did
// with the answer. The channel number is ignored: one answer covers them all.
bool MeshHasChannel(VurdelObject*, int32_t) { return Answers().meshHasChannel; }
int32_t MeshSubMeshCount(VurdelObject*) { return Answers().subMeshCount; }
void MeshCantAccess(VurdelObject*, int32_t channel) { Record("PrintErrorCantAccessMesh", channel); }
void MeshCantAccessIndices(VurdelObject*) { Record("PrintErrorCantAccessMeshForIndices"); }
void MeshBadSubmeshTriangles(VurdelObject*) { Record("PrintErrorBadSubmeshIndexTriangles"); }
void MeshBadSubmeshIndices(VurdelObject*) { Record("PrintErrorBadSubmeshIndexIndices"); }
// The count is recorded as it was passed, not as the array's length, and the array only as present
// or null.
void MeshSetArray(VurdelObject*, int32_t channel, int32_t format, int32_t dim, VurdelArray* values, int32_t count)
{
    Record("SetArrayForChannelImpl", channel, format, dim, values != nullptr ? "array" : "null", count);
}
// Gives two Vector3 values whatever channel, format or dimension was asked for. A getter that
// wants another element type fails its cast, and the mesh tests expect exactly that.
VurdelArray* MeshGetArray(VurdelObject*, int32_t channel, int32_t format, int32_t dim)
{
    Record("GetAllocArrayFromChannelImpl", channel, format, dim);
    return vurdel::NewArray(vurdel::ClassOf<KestuEngine::Vector3_t>(), 2);
}
// Hands out the list's own backing array, not a copy. It can be longer than the list, so the
// script has to send the count along with it.
VurdelArray* MeshExtractArray(VurdelObject* list) { return list != nullptr ? reinterpret_cast<VurdelList*>(list)->items : nullptr; }
VurdelArray* MeshGetIndices(VurdelObject*, int32_t submesh)
{
    Record("GetIndicesImpl", submesh);
    // Three elements, so a real read can be told from the empty array that a refused one returns.
    return vurdel::NewArray(vurdel::Corlib().int32, 3);
}
void MeshSetTriangles(VurdelObject*, int32_t submesh, VurdelArray* triangles, int32_t count, bool bounds)
{
    Record("SetTrianglesImpl", submesh, triangles != nullptr ? "array" : "null", count, bounds);
}

// ---- text
void GeneratorInit(VurdelObject*) {}
void GeneratorDispose(VurdelObject*) {}
// Carries the overflow mode from Populate to RectExtents, which gets no settings of its own. The
// extents therefore follow the latest Populate, in this test or an earlier one: 300 wide for mode
// 1, else 100.
int32_t s_LastHorizontalOverflow = 0;
// The unnamed parameters are not used but must stay, because they hold the later arguments in
// their places. The recorded line gives the horizontal overflow before the vertical one, the
// reverse of the parameter order.
bool Populate(VurdelObject*, VurdelString* text, VurdelObject*, const ColorRGBAf*, int32_t fontSize, float scaleFactor, float lineSpacing,
              int32_t fontStyle, bool, bool bestFit, int32_t, int32_t, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, int32_t,
              float, float, float, float, bool, bool, uint32_t* errors)
{
    s_LastHorizontalOverflow = horizontalOverflow;
    Record("Populate", Text(text), "size", fontSize, "style", fontStyle, "bestFit", bestFit, "scale", scaleFactor, "spacing", lineSpacing, "overflow",
           horizontalOverflow, verticalOverflow, "bounds", updateBounds);
    *errors = Answers().populateErrors;
    // Any error bit means failure, so a test makes this call fail by setting populateErrors to
    // something other than 0.
    return *errors == 0;
}
// Unwrapped text is wider than wrapped.
void RectExtents(VurdelObject*, Rectf* rect) { *rect = Rectf(0.0f, 0.0f, s_LastHorizontalOverflow == 1 ? 300.0f : 100.0f, 20.0f); }
int32_t CharacterCount(VurdelObject*) { return Answers().characterCount; }
int32_t LineCount(VurdelObject*) { return 1; }
// This and the next two record the request and leave the list they are given unfilled.
void GetVertices(VurdelObject*, VurdelObject*) { Record("GetVerticesInternal"); }
void GetCharacters(VurdelObject*, VurdelObject*) { Record("GetCharactersInternal"); }
void GetLines(VurdelObject*, VurdelObject*) { Record("GetLinesInternal"); }
bool FontDynamic(VurdelObject*) { return Answers().fontDynamic; }
VurdelString* ObjectName(VurdelObject*) { return vurdel::NewString("Body"); }

// ---- log, loading
void InternalLog(int32_t type, VurdelString* text, VurdelObject* context) { Record("Log", type, Text(text), context != nullptr ? "context" : "none"); }
VurdelObject* LoadScene(VurdelString* name, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    Record("LoadSceneAsyncNameIndexInternal", Text(name), index, additive, mustCompleteNextFrame);
    return nullptr;
}
// A null type gets its own text, so a load without a type can be recorded without looking up a
// class.
std::string TypeName(VurdelReflectionType* type) { return type != nullptr ? vurdel_class_get_name(vurdel_class_from_system_type(type)) : "(null)"; }
VurdelObject* LoadResource(VurdelString* path, VurdelReflectionType* type)
{
    Record("Load", Text(path), TypeName(type));
    return nullptr;
}
// Records the type before the path, following its own parameters, while LoadResource has them the
// other way round. The result is whatever object the test put into Answers().
VurdelObject* GetBuiltinResource(VurdelReflectionType* type, VurdelString* path)
{
    Record("GetBuiltinResource", TypeName(type), Text(path));
    return Answers().created;
}
VurdelObject* CreateInstanceFromType(VurdelReflectionType* type)
{
    Record("CreateInstanceFromType", TypeName(type));
    return Answers().created;
}
// Runs on the finaliser thread for the requests the tests made: records nothing.
void DestroyOperation(VurdelObject*) {}
VurdelObject* UnloadUnusedAssets()
{
    Record("UnloadUnusedAssets");
    return nullptr;
}

// The body is kept as a plain address, so the compiler cannot compare a fake's parameters with
// what the script side passes. A changed signature has to be matched by hand.
struct StandIn
{
    const char* name;
    const void* body;
};
// Taking the address needs a name with a single meaning, so a fake must not be overloaded.
#define STAND_IN(name, body) StandIn{name, reinterpret_cast<const void*>(&body)}
// A name has to match the one the script side looks up, character for character, or the fake is
// not reached. Entries with INTERNAL_CALL_ in the name receive their vectors, colours and
// descriptors by pointer, and their fakes are declared that way.
const StandIn kStandIns[] = {
    STAND_IN("KestuEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal", GetTemporary_Internal),
    STAND_IN("KestuEngine.Shader::PropertyToID", PropertyToID),
    STAND_IN("KestuEngine.Material::SetFloatImpl", SetFloatImpl),
    STAND_IN("KestuEngine.Material::SetIntImpl", SetIntImpl),
    STAND_IN("KestuEngine.Material::INTERNAL_CALL_SetVectorImpl", SetVectorImpl),
    STAND_IN("KestuEngine.Material::GetTextureImpl", GetTextureImpl),
    STAND_IN("KestuEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial", BlitMaterial),
    STAND_IN("KestuEngine.Texture2D::Internal_Create", Texture2DCreate),
    STAND_IN("KestuEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", RaycastTest),
    STAND_IN("KestuEngine.Physics::INTERNAL_CALL_Internal_Raycast", RaycastHit),
    STAND_IN("KestuEngine.Physics::INTERNAL_CALL_RaycastAll", RaycastAll),
    STAND_IN("KestuEngine.ParticleSystem::Play", Play),
    STAND_IN("KestuEngine.ParticleSystem::Pause", Pause),
    STAND_IN("KestuEngine.ParticleSystem::Stop", Stop),
    STAND_IN("KestuEngine.Mesh::get_canAccess", MeshCanAccess),
    STAND_IN("KestuEngine.Mesh::HasChannel", MeshHasChannel),
    STAND_IN("KestuEngine.Mesh::get_subMeshCount", MeshSubMeshCount),
    STAND_IN("KestuEngine.Mesh::PrintErrorCantAccessMesh", MeshCantAccess),
    STAND_IN("KestuEngine.Mesh::PrintErrorCantAccessMeshForIndices", MeshCantAccessIndices),
    STAND_IN("KestuEngine.Mesh::PrintErrorBadSubmeshIndexTriangles", MeshBadSubmeshTriangles),
    STAND_IN("KestuEngine.Mesh::PrintErrorBadSubmeshIndexIndices", MeshBadSubmeshIndices),
    STAND_IN("KestuEngine.Mesh::SetArrayForChannelImpl", MeshSetArray),
    STAND_IN("KestuEngine.Mesh::GetAllocArrayFromChannelImpl", MeshGetArray),
    STAND_IN("KestuEngine.Mesh::ExtractArrayFromList", MeshExtractArray),
    STAND_IN("KestuEngine.Mesh::GetIndicesImpl", MeshGetIndices),
    STAND_IN("KestuEngine.Mesh::SetTrianglesImpl", MeshSetTriangles),
    STAND_IN("KestuEngine.TextGenerator::Init", GeneratorInit),
    STAND_IN("KestuEngine.TextGenerator::Dispose_cpp", GeneratorDispose),
    STAND_IN("KestuEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", Populate),
    STAND_IN("KestuEngine.TextGenerator::INTERNAL_get_rectExtents", RectExtents),
    STAND_IN("KestuEngine.TextGenerator::get_characterCount", CharacterCount),
    STAND_IN("KestuEngine.TextGenerator::get_lineCount", LineCount),
    STAND_IN("KestuEngine.TextGenerator::GetVerticesInternal", GetVertices),
    STAND_IN("KestuEngine.TextGenerator::GetCharactersInternal", GetCharacters),
    STAND_IN("KestuEngine.TextGenerator::GetLinesInternal", GetLines),
    STAND_IN("KestuEngine.Font::get_dynamic", FontDynamic),
    STAND_IN("KestuEngine.Object::get_name", ObjectName),
    STAND_IN("KestuEngine.DebugLogHandler::Internal_Log", InternalLog),
    STAND_IN("KestuEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal", LoadScene),
    STAND_IN("KestuEngine.Resources::Load", LoadResource),
    STAND_IN("KestuEngine.Resources::UnloadUnusedAssets", UnloadUnusedAssets),
    STAND_IN("KestuEngine.Resources::GetBuiltinResource", GetBuiltinResource),
    STAND_IN("KestuEngine.ScriptableObject::CreateInstanceFromType", CreateInstanceFromType),
    STAND_IN("KestuEngine.AsyncOperation::InternalDestroy", DestroyOperation),
};
#undef STAND_IN
}

void RecordedCallsTest::SetUpTestSuite()
{
    // The initialiser of a static local runs once, so the table is registered a single time
    // although each suite built on this fixture calls this function.
    static const bool registered = [] {
        for (const StandIn& standIn : kStandIns)
            RegisterInternalCall(standIn.name, standIn.body);
        return true;
    }();
    (void)registered;
}

// Each argument is a pointer: the address of a value type, or the object itself for a reference
// type. The last two parameters are passed to the lookup, for names and counts that several
// overloads share. The vector is taken by value, so a braced list at the call lives until the
// invocation ends.
VurdelObject* InvokeMethod(VurdelClass* klass, const char* name, int32_t parameterCount, void* self, std::vector<void*> arguments, int32_t parameter,
                           const char* parameterClassName)
{
    const VurdelMethod* method = KestuEngine::LibraryMethod(klass, name, parameterCount, parameter, parameterClassName);
    return vurdel::Invoke(method, self, arguments.data());
}

VurdelClass* EngineClass(const char* namespaze, const char* name)
{
    // The assembly is opened on the first call and its image kept; later calls only look up the
    // class.
    static VurdelImage* image = vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"));
    return vurdel_class_from_name(image, namespaze, name);
}

// Picks the overload whose parameter classes have exactly the given names, in the given order, and
// invokes the first that matches.
VurdelObject* InvokeOverload(VurdelClass* klass, const char* name, const std::vector<std::string>& parameterClasses, void* self, std::vector<void*> arguments)
{
    for (uint32_t i = 0; i < klass->methodCount; ++i)
    {
        const VurdelMethod* method = klass->methods[i];
        if (std::string(method->name) != name || method->parameterCount != parameterClasses.size())
            continue;
        bool same = true;
        // Stops at the first parameter that differs. With no parameters the loop does not run, so
        // a method without any matches an empty list.
        for (uint32_t p = 0; p < method->parameterCount && same; ++p)
            same = parameterClasses[p] == method->parameters[p].type->klass->name;
        if (same)
            return vurdel::Invoke(method, self, arguments.data());
    }
    // Marks the test as failed but lets it continue, so a caller that loops over many overloads
    // still tries the rest.
    ADD_FAILURE() << "no overload " << name << " of " << parameterClasses.size() << " parameters";
    return nullptr;
}
