/*
 * Holds the same key-value pairs in two forms: a dictionary that the reads use, and JSON text that
 * is stored with the asset. The constructor starts both empty, OnEnable rebuilds the dictionary
 * from the text, and setting or clearing values rewrites the text so that the two agree. Typed
 * reads pass the stored object to ConvertManifestValue. Reads that have neither a fallback nor a
 * success flag raise an exception instead.
 */
#include "Scripts/Game/Manifest/BuildManifest.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/Manifest/ManifestConversion.h"
#include "Scripts/Game/Manifest/ManifestJson.h"
#include "Scripts/Game/Support/GameDictionaries.h"
#include "Scripts/Game/Support/GameText.h"

using namespace KestuGame;

namespace
{
// Checks self before the field is touched. The methods below call this first and then use self
// directly, so the order of those statements matters.
VurdelDictionary* Values(BuildManifest_t* self) { return static_cast<BuildManifest_t*>(vurdel::CheckNotNull(self))->values; }

void BuildManifest_ctor(BuildManifest_t* self)
{
    VURDEL_METHOD_FRAME(BuildManifest_ctor);
    // Both fields are set before the base constructor runs, the order that C# gives field
    // initializers.
    self->jsonText = Literal(GameLiteral::ManifestEmptyObject);
    self->values = NewStringDictionary(vurdel::Corlib().object);
    KestuEngine::ScriptableObject_ctor(self);
}

void BuildManifest_OnEnable(BuildManifest_t* self)
{
    VURDEL_METHOD_FRAME(BuildManifest_OnEnable);
    // With no text to read, the dictionary from the constructor stays in place, so values is not
    // left null.
    if (self->jsonText == nullptr || self->jsonText->length == 0)
        return;
    VurdelObject* parsed = ManifestJson_Parse(self->jsonText);
    // Parsing can yield null for malformed text, or a list, string or number when the text is not
    // an object. For example, [1, 2] gives a list. The check guards the unchecked cast, and in
    // those cases the previous dictionary is kept.
    if (IsGenericDictionary(parsed))
        self->values = static_cast<VurdelDictionary*>(parsed);
}

// Being noreturn lets GetValue call this on a missing key and go on to its lookup without an else
// branch.
[[noreturn]] void RaiseMissingKey(VurdelString* key)
{
    const std::string message = vurdel::ToUTF8(FormatText(Literal(GameLiteral::ManifestMissingKey), {key}));
    vurdel::RaiseNew(vurdel::Corlib().keyNotFoundException, message.c_str());
}

// The text form of a stored value; null reads as empty.
VurdelString* TextOf(VurdelObject* value) { return value != nullptr ? vurdel::ObjectToString(value) : vurdel::NewString(""); }
}

BuildManifest_t* BuildManifest_Load()
{
    VURDEL_METHOD_FRAME(BuildManifest_Load);
    return BuildManifest_LoadNamed(Literal(GameLiteral::ManifestResourceName));
}

BuildManifest_t* BuildManifest_LoadNamed(VurdelString* name)
{
    VURDEL_METHOD_FRAME(BuildManifest_LoadNamed);
    // Used twice: to ask for a resource of this type, and to pick the class of the instance
    // created when there is none.
    VurdelReflectionType* type = KestuEngine::TypeObject(vurdel::ClassOf<BuildManifest_t>());
    auto* manifest = static_cast<BuildManifest_t*>(vurdel::CastClass(KestuEngine::Resources_Load(name, type), vurdel::ClassOf<BuildManifest_t>()));
    // This is the engine's own truth test for objects and not a plain pointer comparison.
    if (KestuEngine::Object_op_Implicit(manifest))
        return manifest;
    LogText(FormatText(Literal(GameLiteral::ManifestMissingResourceLog), {name}));
    // Callers get a usable manifest even without the resource; its reads then find no keys.
    return static_cast<BuildManifest_t*>(KestuEngine::ScriptableObject_CreateInstanceType(type));
}

void BuildManifest_SetValue(BuildManifest_t* self, VurdelString* key, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(BuildManifest_SetValue);
    DictionarySet(Values(self), key, value);
    // The whole dictionary is written out again on every change, so the cost of one set grows with
    // the number of entries.
    self->jsonText = ManifestJson_Serialize(self->values);
}

void BuildManifest_SetValues(BuildManifest_t* self, VurdelDictionary* values)
{
    VURDEL_METHOD_FRAME(BuildManifest_SetValues);
    // Entries are merged in: keys that the argument lacks keep their values. Each pair goes
    // through SetValue, so ten pairs serialize the manifest ten times.
    DictionaryForEach(values, [self](VurdelObject* key, VurdelObject* value) { BuildManifest_SetValue(self, static_cast<VurdelString*>(key), value); });
}

VurdelString* BuildManifest_GetValueOr(BuildManifest_t* self, VurdelString* key, VurdelString* fallback)
{
    VURDEL_METHOD_FRAME(BuildManifest_GetValueOr);
    // Presence of the key decides, not its value. A key stored with null returns the empty text
    // and not the fallback.
    if (!DictionaryHas(Values(self), key))
        return fallback;
    return TextOf(DictionaryFind(self->values, key));
}

VurdelString* BuildManifest_GetValue(BuildManifest_t* self, VurdelString* key)
{
    VURDEL_METHOD_FRAME(BuildManifest_GetValue);
    if (!DictionaryHas(Values(self), key))
        RaiseMissingKey(key);
    return TextOf(DictionaryFind(self->values, key));
}

bool BuildManifest_TryGetValueAs(BuildManifest_t* self, VurdelString* key, VurdelClass* type, void* value)
{
    VURDEL_METHOD_FRAME(BuildManifest_TryGetValueAs);
    if (!DictionaryHas(Values(self), key))
    {
        ConvertManifestValue(nullptr, type, value);  // zeroes the result
        return false;
    }
    // False can also mean that the key exists but its value does not convert, such as the text
    // "abc" read as an Int32.
    return ConvertManifestValue(DictionaryFind(self->values, key), type, value);
}

void BuildManifest_GetValueAs(BuildManifest_t* self, VurdelString* key, VurdelClass* type, void* value)
{
    VURDEL_METHOD_FRAME(BuildManifest_GetValueAs);
    // An absent key and a failed conversion both return false, so both end in the same
    // KeyNotFoundException.
    if (!BuildManifest_TryGetValueAs(self, key, type, value))
        RaiseMissingKey(key);
}

void BuildManifest_Clear(BuildManifest_t* self)
{
    VURDEL_METHOD_FRAME(BuildManifest_Clear);
    // The dictionary is emptied in place and not replaced, so other holders of the reference see
    // it empty too.
    DictionaryClear(Values(self));
    self->jsonText = Literal(GameLiteral::ManifestEmptyObject);
}

VurdelString* BuildManifest_ToJson(BuildManifest_t* self)
{
    VURDEL_METHOD_FRAME(BuildManifest_ToJson);
    // Built from the dictionary each time and not taken from jsonText, so it shows what the reads
    // would see.
    return ManifestJson_Serialize(Values(self));
}

VurdelString* BuildManifest_ToString(BuildManifest_t* self)
{
    VURDEL_METHOD_FRAME(BuildManifest_ToString);
    VurdelString* text = Literal(GameLiteral::ManifestHeader);
    VurdelString* line = Literal(GameLiteral::ManifestLineFormat);
    // The lambda captures by reference because it replaces text on every pair. Each line brings
    // its own leading newline, so an empty manifest gives the header alone.
    DictionaryForEach(Values(self),
                      [&](VurdelObject* key, VurdelObject* value) { text = ConcatText({text, vurdel::NewString("\n"), FormatText(line, {key, value})}); });
    return text;
}

VURDEL_CLASS(BuildManifest_t, "Assembly - Game.dll", "public class BuildManifest : KestuEngine.ScriptableObject")
{
    // Only this field carries the serialization attribute; the dictionary has to be rebuilt from
    // it after loading.
    VURDEL_FIELD("[KestuEngine.SerializeField] private string jsonText", jsonText);
    VURDEL_FIELD("private Dictionary<string, object> values", values);
    VURDEL_METHOD("public .ctor()", BuildManifest_ctor);
    VURDEL_METHOD("private void OnEnable()", BuildManifest_OnEnable);
    VURDEL_METHOD("public static BuildManifest Load()", BuildManifest_Load);
    VURDEL_METHOD("public static BuildManifest Load(string name)", BuildManifest_LoadNamed);
    VURDEL_METHOD("public void SetValue(string key, object value)", BuildManifest_SetValue);
    VURDEL_METHOD("public void SetValues(Dictionary<string, object> values)", BuildManifest_SetValues);
    VURDEL_METHOD("public string GetValue(string key, string fallback)", BuildManifest_GetValueOr);
    VURDEL_METHOD("public string GetValue(string key)", BuildManifest_GetValue);
    // The generic forms are declared without a native function. Their work is done by the two
    // functions ending in As, which take T as a runtime class.
    VURDEL_ABSTRACT_METHOD("public bool TryGetValue<T>(string key, out T value)");
    VURDEL_ABSTRACT_METHOD("public T GetValue<T>(string key)");
    VURDEL_METHOD("public void Clear()", BuildManifest_Clear);
    VURDEL_METHOD("public string ToJson()", BuildManifest_ToJson);
    VURDEL_METHOD("public override string ToString()", BuildManifest_ToString);
}
