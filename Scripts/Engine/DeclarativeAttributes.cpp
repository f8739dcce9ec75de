/*
 * Stores what menu attributes are given, gives the layout tracker empty methods, and declares all
 * of these types to scripts. The shorter constructors pass their defaults to the longest one,
 * which alone writes the fields, so a new field has to be set in one place per class. The
 * container attributes carry no data and share Attribute_ctor.
 */
#include "Scripts/Engine/DeclarativeAttributes.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Attributes.h"

namespace KestuEngine
{
// ContextMenu("Reset") stores the name Reset, validate false and priority 1000000.
void ContextMenu_ctor(ContextMenu_t* self, VurdelString* itemName) { ContextMenu_ctorPriority(self, itemName, false, kContextMenuDefaultPriority); }
void ContextMenu_ctorValidate(ContextMenu_t* self, VurdelString* itemName, bool isValidateFunction)
{
    ContextMenu_ctorPriority(self, itemName, isValidateFunction, kContextMenuDefaultPriority);
}
void ContextMenu_ctorPriority(ContextMenu_t* self, VurdelString* itemName, bool isValidateFunction, int32_t priority)
{
    // The name is stored as given; null or empty text is neither rejected nor replaced.
    self->menuItem = itemName;
    self->validate = isValidateFunction;
    self->priority = priority;
}

// An entry without an order gets 0.
void ComponentMenuEntry_ctor(ComponentMenuEntry_t* self, VurdelString* menuPath) { ComponentMenuEntry_ctorOrder(self, menuPath, 0); }
void ComponentMenuEntry_ctorOrder(ComponentMenuEntry_t* self, VurdelString* menuPath, int32_t order)
{
    self->menuPath = menuPath;
    self->order = order;
}

// Nothing is recorded, so the tracker holds no reference to the driver or the transform, and Clear
// has nothing to undo.
void DrivenPropertiesTracker_Add(DrivenPropertiesTracker_t*, Object_t*, RectTransform_t*, int32_t) {}
void DrivenPropertiesTracker_Clear(DrivenPropertiesTracker_t*) {}

// AllowMultiple lets one method carry several of these, for example to appear under two item
// names. ComponentMenuEntry does not set it, so a class can have just one.
VURDEL_CLASS(ContextMenu_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Method, AllowMultiple = true)] public sealed class KestuEngine.ContextMenu : Attribute")
{
    // The fields are readonly to scripts, so their values are those the constructor wrote.
    VURDEL_FIELD("public readonly string menuItem", menuItem);
    VURDEL_FIELD("public readonly bool validate", validate);
    VURDEL_FIELD("public readonly int priority", priority);
    VURDEL_METHOD("public .ctor(string itemName)", ContextMenu_ctor);
    VURDEL_METHOD("public .ctor(string itemName, bool isValidateFunction)", ContextMenu_ctorValidate);
    VURDEL_METHOD("public .ctor(string itemName, bool isValidateFunction, int priority)", ContextMenu_ctorPriority);
}

VURDEL_CLASS(ComponentMenuEntry_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] public sealed class KestuEngine.ComponentMenuEntry : Attribute")
{
    VURDEL_FIELD("private string menuPath", menuPath);
    VURDEL_FIELD("private int order", order);
    VURDEL_METHOD("public .ctor(string menuPath)", ComponentMenuEntry_ctor);
    VURDEL_METHOD("public .ctor(string menuPath, int order)", ComponentMenuEntry_ctorOrder);
}

// This attribute and the six after it say something by their presence alone. They have no fields,
// hence no C++ struct.
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.DeallocateOnJobCompletionAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.NativeContainerAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.NativeContainerSupportsAtomicWriteAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.NativeContainerSupportsMinMaxWriteRestrictionAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.ReadOnlyAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.ReadWriteAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Collections.WriteOnlyAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

// The bits a layout component drives; none is named until the layout components need them.
VURDEL_TYPE("KestuEngine.dll", "[Flags] public enum KestuEngine.DrivenProperties { None = 0 }") {}

// This is a value type, so its C++ struct has no VurdelObject base, unlike the attribute classes
// above.
VURDEL_CLASS(DrivenPropertiesTracker_t, "KestuEngine.dll", "public struct KestuEngine.DrivenPropertiesTracker")
{
    VURDEL_FIELD("private byte m_Unused", unused);
    VURDEL_METHOD("public void Add(Object driver, RectTransform rectTransform, DrivenProperties drivenProperties)", DrivenPropertiesTracker_Add);
    VURDEL_METHOD("public void Clear()", DrivenPropertiesTracker_Clear);
}
}
