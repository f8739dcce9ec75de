#pragma once
class Object;
class TempRemapTable;
class Transform;

// The collection step of cloning, main thread. Takes the instance-ID map
// lock itself and holds it while clones are produced and registered and the
// hierarchy is copied.

// Produces the clones of source into table and sorts it: for a game object,
// or a component on one, the game object's whole transform subtree (placed
// under parent when given, else in a hierarchy of its own); for anything
// else one clone of the object alone.
void CollectClones(Object& source, Transform* parent, TempRemapTable& table);

// A new, registered, empty object of exactly source's class; a script
// behaviour clone is bound to its source's script first. The caller holds the
// instance-ID map lock. Null when the class cannot be made.
Object* ProduceClone(Object& source);
