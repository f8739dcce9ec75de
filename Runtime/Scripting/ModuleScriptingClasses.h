#pragma once
#include "Runtime/Scripting/ScriptingClassTableEntries.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The class tables of the audio, animation, text-rendering, UI and
// immediate-mode GUI modules, as CoreModuleScriptingClasses.h describes for the core module.

#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_MEMBER
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_MEMBER
struct AudioModuleScriptingClasses
{
#include "Runtime/Scripting/AudioModuleScriptingClasses.inc"
};
struct AnimationModuleScriptingClasses
{
#include "Runtime/Scripting/AnimationModuleScriptingClasses.inc"
};
struct TextRenderingModuleScriptingClasses
{
#include "Runtime/Scripting/TextRenderingModuleScriptingClasses.inc"
};
struct UIModuleScriptingClasses
{
#include "Runtime/Scripting/UIModuleScriptingClasses.inc"
};
struct IMGUIScriptingClasses
{
#include "Runtime/Scripting/IMGUIScriptingClasses.inc"
};
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD

AudioModuleScriptingClasses& GetAudioModuleScriptingClasses();
AnimationModuleScriptingClasses& GetAnimationModuleScriptingClasses();
// The animation table is first asked for when a script class is cached,
// which happens while scenes load; built with the class caches instead, the
// report of a class the images lack is not taken for an error in the data.
void BuildAnimationModuleScriptingClassesWithCaches();
TextRenderingModuleScriptingClasses& GetTextRenderingModuleScriptingClasses();
UIModuleScriptingClasses& GetUIModuleScriptingClasses();
IMGUIScriptingClasses& GetIMGUIScriptingClasses();
