#pragma once
// Stand-in: the scripting bridge's binding of a freshly produced script
// behaviour clone to its source's script, until script behaviours exist. The
// bridge installs its binder here; without one a clone stays unbound.
class Object;

// Sets the clone's script from the source's script reference, or from the
// source's script class when it has no script asset, before anything is
// read into the clone.
using CloneScriptBinder = void (*)(Object& source, Object& clone);

// Main thread, at start-up and shut-down; null removes the binder.
void SetCloneScriptBinder(CloneScriptBinder binder);
void BindClonedScript(Object& source, Object& clone);
