/*
 * Builds and hands out the tables of managed classes and methods that five engine modules use.
 * Each getter goes through its own ModuleScriptingClassTable, which on first use creates the
 * record and calls the matching Fill function; that runs one lookup per .inc entry against the
 * engine assembly. The entry's flag decides whether a miss is logged, and the member is null after
 * a miss either way.
 */
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Runtime/Scripting/ModuleScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
constexpr const char kEngineAssembly[] = "KestuEngine.dll";

// The header gives these two names a different meaning, declaring members, before including the
// same .inc files. One entry therefore yields both the field and its lookup, and the two cannot
// drift apart.
#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_LOOKUP
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_LOOKUP
void FillAudio(AudioModuleScriptingClasses& table)
{
#include "Runtime/Scripting/AudioModuleScriptingClasses.inc"
}
void FillAnimation(AnimationModuleScriptingClasses& table)
{
#include "Runtime/Scripting/AnimationModuleScriptingClasses.inc"
}
void FillTextRendering(TextRenderingModuleScriptingClasses& table)
{
#include "Runtime/Scripting/TextRenderingModuleScriptingClasses.inc"
}
void FillUI(UIModuleScriptingClasses& table)
{
#include "Runtime/Scripting/UIModuleScriptingClasses.inc"
}
void FillIMGUI(IMGUIScriptingClasses& table)
{
#include "Runtime/Scripting/IMGUIScriptingClasses.inc"
}
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD

// Guards the entry counts: with 8-byte pointers the audio table's 7 entries must take 56 bytes.
// Adding or removing an entry in an .inc stops the build until the number here is changed too.
static_assert(sizeof(AudioModuleScriptingClasses) == 7 * sizeof(void*));
static_assert(sizeof(AnimationModuleScriptingClasses) == 17 * sizeof(void*));
static_assert(sizeof(TextRenderingModuleScriptingClasses) == 6 * sizeof(void*));
static_assert(sizeof(UIModuleScriptingClasses) == 1 * sizeof(void*));
static_assert(sizeof(IMGUIScriptingClasses) == 14 * sizeof(void*));
}

ScriptingClassPtr LookUpTableClass(const char* namespaze, const char* name, ScriptingEntryFlag flag)
{
    // Classes are logged as missing only under the required flag; any other flag gives a silent
    // null.
    return flag == kScriptingEntryRequired ? FindScriptingClass(kEngineAssembly, namespaze, name)
                                           : FindScriptingClassSilent(kEngineAssembly, namespaze, name);
}

ScriptingMethodPtr LookUpTableMethod(const char* namespaze, const char* className, const char* methodName, ScriptingEntryFlag flag)
{
    // Methods test a different flag from classes: only the reported one logs a miss.
    return flag == kScriptingEntryReported ? FindScriptingMethod(kEngineAssembly, namespaze, className, methodName)
                                           : FindScriptingMethodSilent(kEngineAssembly, namespaze, className, methodName);
}

AudioModuleScriptingClasses& GetAudioModuleScriptingClasses()
{
    // The third template argument stays false, so no release callback is registered and the record
    // lives until a rebuild replaces it.
    return ModuleScriptingClassTable<AudioModuleScriptingClasses, &FillAudio>::Get();
}

using AnimationTable = ModuleScriptingClassTable<AnimationModuleScriptingClasses, &FillAnimation, true>;

AnimationModuleScriptingClasses& GetAnimationModuleScriptingClasses()
{
    // Released with the class caches, so a new set of script images gets a fresh table.
    return AnimationTable::Get();
}

// Only registers the builder: nothing is looked up until the caches are rebuilt or the getter
// finds no table.
void BuildAnimationModuleScriptingClassesWithCaches() { AnimationTable::RegisterWithCaches(); }

TextRenderingModuleScriptingClasses& GetTextRenderingModuleScriptingClasses()
{
    return ModuleScriptingClassTable<TextRenderingModuleScriptingClasses, &FillTextRendering>::Get();
}

UIModuleScriptingClasses& GetUIModuleScriptingClasses()
{
    return ModuleScriptingClassTable<UIModuleScriptingClasses, &FillUI>::Get();
}

IMGUIScriptingClasses& GetIMGUIScriptingClasses()
{
    return ModuleScriptingClassTable<IMGUIScriptingClasses, &FillIMGUI>::Get();
}
