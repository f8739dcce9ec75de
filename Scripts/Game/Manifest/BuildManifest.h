#pragma once
#include "Scripts/Engine/EngineObject.h"

// Build information as key-value pairs in a scriptable-object asset, kept
// as JSON text (the serialized field) and read into a dictionary when the
// asset is enabled. Main thread.
struct BuildManifest_t : KestuEngine::ScriptableObject_t
{
    vurdel::Ref<VurdelString> jsonText;
    vurdel::Ref<VurdelDictionary> values;  // Dictionary<string, object>
};

BuildManifest_t* BuildManifest_Load();
// The manifest resource of the name, or (logged) a new empty one.
BuildManifest_t* BuildManifest_LoadNamed(VurdelString* name);
void BuildManifest_SetValue(BuildManifest_t* self, VurdelString* key, VurdelObject* value);
void BuildManifest_SetValues(BuildManifest_t* self, VurdelDictionary* values);
VurdelString* BuildManifest_GetValueOr(BuildManifest_t* self, VurdelString* key, VurdelString* fallback);
// A missing key raises System.Collections.Generic.KeyNotFoundException.
VurdelString* BuildManifest_GetValue(BuildManifest_t* self, VurdelString* key);
// TryGetValue<T> and GetValue<T> of the class T: the result goes to T's
// storage at `value`.
bool BuildManifest_TryGetValueAs(BuildManifest_t* self, VurdelString* key, VurdelClass* type, void* value);
void BuildManifest_GetValueAs(BuildManifest_t* self, VurdelString* key, VurdelClass* type, void* value);
void BuildManifest_Clear(BuildManifest_t* self);
VurdelString* BuildManifest_ToJson(BuildManifest_t* self);
VurdelString* BuildManifest_ToString(BuildManifest_t* self);
