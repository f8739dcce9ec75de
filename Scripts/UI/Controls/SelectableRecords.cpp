/*
 * Gives the setting records of a selectable their defaults and value equality, and declares them
 * to the Vurdel runtime. The comparisons are written once as functions over two values; small
 * adapters with a receiver pointer expose them as instance methods, and the operators reuse the
 * same functions. The declarations at the end tie serialized field names to the C++ members and
 * method signatures to these bodies. The trigger names take their defaults from constants in their
 * own declaration, so that constructor and declaration must change together.
 */
#include "Scripts/UI/Controls/SelectableRecords.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Controls/Selectable.h"

namespace KestuEngine::UI
{
namespace
{
// Alpha is on the 0 to 255 scale as well: 128 becomes about 0.502.
Color_t From8Bit(float r, float g, float b, float a) { return Color_t{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// Links and sprites go through the engine's Object equality rather than a raw pointer comparison,
// so the engine decides which references count as the same.
bool SameObject(Object_t* a, Object_t* b) { return Object_op_Equality(a, b); }

// An instance method on a struct receives a pointer to it, while the shared comparison takes two
// values; this adapter bridges the two signatures.
bool Navigation_EqualsOther(Navigation_t* self, Navigation_t other) { VURDEL_RECEIVER(Navigation_EqualsOther); return Navigation_Equals(*self, other); }

bool StateColorSet_EqualsOther(StateColorSet_t* self, StateColorSet_t other) { VURDEL_RECEIVER(StateColorSet_EqualsOther); return StateColorSet_Equals(*self, other); }
bool StateColorSet_EqualsObject(StateColorSet_t* self, VurdelObject* other)
{
    VURDEL_RECEIVER(StateColorSet_EqualsObject);
    const auto* that = static_cast<const StateColorSet_t*>(UnboxExact(other, vurdel::ClassOf<StateColorSet_t>()));
    // An object that does not unbox to this exact type gives null, which counts as unequal instead
    // of failing.
    return that != nullptr && StateColorSet_Equals(*self, *that);
}
// Defined as the negation, so the two operators cannot disagree when a field is added to the
// comparison.
bool StateColorSet_op_Inequality(StateColorSet_t a, StateColorSet_t b) { return !StateColorSet_Equals(a, b); }

bool SpriteState_EqualsOther(SpriteState_t* self, SpriteState_t other) { VURDEL_RECEIVER(SpriteState_EqualsOther); return SpriteState_Equals(*self, other); }

void StateTriggerNames_ctor(StateTriggerNames_t* self)
{
    VURDEL_RECEIVER(StateTriggerNames_ctor);
    VurdelClass* klass = vurdel::ClassOf<StateTriggerNames_t>();
    // The argument is the name of a constant in the class declaration below, not the trigger text:
    // IdleTrigger leads to "ShowIdle". Renaming a constant means changing it in both places.
    self->m_IdleTriggerName = ClassLiteral(klass, "IdleTrigger");
    self->m_HoverTriggerName = ClassLiteral(klass, "HoverTrigger");
    self->m_PressTriggerName = ClassLiteral(klass, "PressTrigger");
    self->m_DisabledTriggerName = ClassLiteral(klass, "DisabledTrigger");
}

// Taking the member as a template argument makes a separate function for each field, so one body
// can be registered under several accessor names.
template <auto Member>
VurdelString* TriggerGet(StateTriggerNames_t* self)
{
    return self->*Member;
}
template <auto Member>
void TriggerSet(StateTriggerNames_t* self, VurdelString* value)
{
    // The reference is stored as given, null included, and no control is told to refresh its
    // visuals.
    self->*Member = value;
}
}

// The links stay empty because the base neighbour bodies read them only in Linked mode.
Navigation_t Navigation_get_spatialDefault() { return Navigation_t{kNavigationSpatial, nullptr, nullptr, nullptr, nullptr}; }

bool Navigation_Equals(Navigation_t a, Navigation_t b)
{
    // The mode is compared first and a mismatch skips the object comparisons. Links count even in
    // modes that ignore them, so two Spatial records with different up links are unequal.
    return a.m_NavigationMode == b.m_NavigationMode && SameObject(a.m_SelectOnUp, b.m_SelectOnUp) && SameObject(a.m_SelectBelow, b.m_SelectBelow) &&
           SameObject(a.m_SelectToLeft, b.m_SelectToLeft) && SameObject(a.m_SelectToRight, b.m_SelectToRight);
}

StateColorSet_t StateColorSet_get_standardSet()
{
    // The values are positional and must follow the field order: four tints, then multiplier and
    // fade time. The pressed and disabled tints share the grey 200 / 255, about 0.784, and differ
    // only in alpha, 1 against about 0.502.
    return StateColorSet_t{From8Bit(255, 255, 255, 255), From8Bit(245, 245, 245, 255), From8Bit(200, 200, 200, 255), From8Bit(200, 200, 200, 128), 1.0f,
                           0.1f};
}

bool StateColorSet_Equals(StateColorSet_t a, StateColorSet_t b)
{
    // Colours use their own equality operator, but the two floats are compared exactly, so the
    // slightest difference in fade time makes the sets unequal.
    return Color_op_Equality(a.m_IdleTint, b.m_IdleTint) && Color_op_Equality(a.m_HoverTint, b.m_HoverTint) &&
           Color_op_Equality(a.m_PressTint, b.m_PressTint) && Color_op_Equality(a.m_DisabledTint, b.m_DisabledTint) &&
           a.m_TintMultiplier == b.m_TintMultiplier && a.m_TintFadeTime == b.m_TintFadeTime;
}

bool SpriteState_Equals(SpriteState_t a, SpriteState_t b)
{
    return SameObject(a.m_HighlightedSprite, b.m_HighlightedSprite) && SameObject(a.m_PressedDownSprite, b.m_PressedDownSprite) &&
           SameObject(a.m_DisabledStateSprite, b.m_DisabledStateSprite);
}

StateTriggerNames_t* StateTriggerNames_New()
{
    auto* names = static_cast<StateTriggerNames_t*>(vurdel::NewObject(vurdel::ClassOf<StateTriggerNames_t>()));
    // Fills in the four default names before the object is handed out.
    StateTriggerNames_ctor(names);
    return names;
}

// Controls keep this state as a plain int32_t. The members count up from 0, so Idle is 0 and
// Unavailable is 3; reordering them changes what a stored number means.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.InteractionState { Idle, Hovered, HeldDown, Unavailable }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.StateTransitionKind { NoVisuals, TintColor, SwapSprite, AnimatorTriggers }") {}
// The values double as bits: SideToSide is 1, UpAndDown is 2, and Spatial, 3, contains both, which
// is why one mask test per axis serves all three. Linked is 4 and shares neither bit, so it needs
// its own check. Inserting a member in between would break those masks.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.NavigationMode { Off, SideToSide, UpAndDown, Spatial, Linked }") {}

// The links are references: the record cannot cross to native code.
VURDEL_CLASS(Navigation_t, "KestuEngine.UI.dll", "[Serializable] public struct KestuEngine.UI.Navigation")
{
    // The former name lets data serialized under "mode" load into this field; without the
    // attribute such data would leave the field at its default.
    VURDEL_FIELD("[FormerlySerializedAs(\"mode\")] [SerializeField] private NavigationMode m_NavigationMode", m_NavigationMode);
    VURDEL_FIELD("[FormerlySerializedAs(\"selectOnUp\")] [SerializeField] private Selectable m_SelectOnUp", m_SelectOnUp);
    VURDEL_FIELD("[FormerlySerializedAs(\"selectOnDown\")] [SerializeField] private Selectable m_SelectBelow", m_SelectBelow);
    VURDEL_FIELD("[FormerlySerializedAs(\"selectOnLeft\")] [SerializeField] private Selectable m_SelectToLeft", m_SelectToLeft);
    VURDEL_FIELD("[FormerlySerializedAs(\"selectOnRight\")] [SerializeField] private Selectable m_SelectToRight", m_SelectToRight);
    VURDEL_METHOD("public static Navigation get_spatialDefault()", Navigation_get_spatialDefault);
    VURDEL_METHOD("public bool Equals(Navigation other)", Navigation_EqualsOther);
}

VURDEL_CLASS(StateColorSet_t, "KestuEngine.UI.dll", "[Serializable] public struct KestuEngine.UI.StateColorSet")
{
    VURDEL_FIELD("[FormerlySerializedAs(\"normalColor\")] [SerializeField] private Color m_IdleTint", m_IdleTint);
    // Two former names lead here, so highlighted and selected share one tint.
    VURDEL_FIELD("[FormerlySerializedAs(\"highlightedColor\")] [FormerlySerializedAs(\"m_SelectedColor\")] [SerializeField] private Color m_HoverTint",
                 m_HoverTint);
    VURDEL_FIELD("[FormerlySerializedAs(\"pressedColor\")] [SerializeField] private Color m_PressTint", m_PressTint);
    VURDEL_FIELD("[FormerlySerializedAs(\"disabledColor\")] [SerializeField] private Color m_DisabledTint", m_DisabledTint);
    VURDEL_FIELD("[SerializeField] private float m_TintMultiplier", m_TintMultiplier);
    VURDEL_FIELD("[FormerlySerializedAs(\"fadeDuration\")] [SerializeField] private float m_TintFadeTime", m_TintFadeTime);
    VURDEL_METHOD("public static StateColorSet get_standardSet()", StateColorSet_get_standardSet);
    VURDEL_METHOD("public bool Equals(StateColorSet other)", StateColorSet_EqualsOther);
    VURDEL_METHOD("public override bool Equals(object obj)", StateColorSet_EqualsObject);
    // Registers the two-value comparison directly, since a static operator has no receiver and
    // needs no adapter.
    VURDEL_METHOD("public static bool op_Equality(StateColorSet point1, StateColorSet point2)", StateColorSet_Equals);
    VURDEL_METHOD("public static bool op_Inequality(StateColorSet point1, StateColorSet point2)", StateColorSet_op_Inequality);
}

VURDEL_CLASS(SpriteState_t, "KestuEngine.UI.dll", "[Serializable] public struct KestuEngine.UI.SpriteState")
{
    // As with the hover tint, one sprite serves both highlighted and selected. There is no sprite
    // field for the idle state.
    VURDEL_FIELD(
        "[FormerlySerializedAs(\"highlightedSprite\")] [FormerlySerializedAs(\"m_SelectedSprite\")] [SerializeField] private Sprite m_HighlightedSprite",
        m_HighlightedSprite);
    VURDEL_FIELD("[FormerlySerializedAs(\"pressedSprite\")] [SerializeField] private Sprite m_PressedDownSprite", m_PressedDownSprite);
    VURDEL_FIELD("[FormerlySerializedAs(\"disabledSprite\")] [SerializeField] private Sprite m_DisabledStateSprite", m_DisabledStateSprite);
    VURDEL_METHOD("public bool Equals(SpriteState other)", SpriteState_EqualsOther);
}

// Unlike the other records this is a class, so controls given the same instance share it and a
// changed name shows up in each of them.
VURDEL_CLASS(StateTriggerNames_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.StateTriggerNames")
{
    // The constructor looks these constants up by name; changing the text on the right alters the
    // default trigger of newly constructed objects, not names already stored.
    VURDEL_CONSTANT("private const string IdleTrigger = \"ShowIdle\"");
    VURDEL_CONSTANT("private const string HoverTrigger = \"ShowHover\"");
    VURDEL_CONSTANT("private const string PressTrigger = \"ShowPress\"");
    VURDEL_CONSTANT("private const string DisabledTrigger = \"ShowUnavailable\"");
    VURDEL_FIELD("[FormerlySerializedAs(\"normalTrigger\")] [SerializeField] private string m_IdleTriggerName", m_IdleTriggerName);
    VURDEL_FIELD("[FormerlySerializedAs(\"highlightedTrigger\")] [FormerlySerializedAs(\"m_SelectedTrigger\")] [SerializeField] private string "
                 "m_HoverTriggerName",
                 m_HoverTriggerName);
    VURDEL_FIELD("[FormerlySerializedAs(\"pressedTrigger\")] [SerializeField] private string m_PressTriggerName", m_PressTriggerName);
    VURDEL_FIELD("[FormerlySerializedAs(\"disabledTrigger\")] [SerializeField] private string m_DisabledTriggerName", m_DisabledTriggerName);
    VURDEL_METHOD("public .ctor()", StateTriggerNames_ctor);
    VURDEL_METHOD("public string get_idleTrigger()", TriggerGet<&StateTriggerNames_t::m_IdleTriggerName>);
    VURDEL_METHOD("public void set_idleTrigger(string value)", TriggerSet<&StateTriggerNames_t::m_IdleTriggerName>);
    VURDEL_METHOD("public string get_hoverTrigger()", TriggerGet<&StateTriggerNames_t::m_HoverTriggerName>);
    VURDEL_METHOD("public void set_hoverTrigger(string value)", TriggerSet<&StateTriggerNames_t::m_HoverTriggerName>);
    VURDEL_METHOD("public string get_pressTrigger()", TriggerGet<&StateTriggerNames_t::m_PressTriggerName>);
    VURDEL_METHOD("public void set_pressTrigger(string value)", TriggerSet<&StateTriggerNames_t::m_PressTriggerName>);
    VURDEL_METHOD("public string get_disabledTrigger()", TriggerGet<&StateTriggerNames_t::m_DisabledTriggerName>);
    VURDEL_METHOD("public void set_disabledTrigger(string value)", TriggerSet<&StateTriggerNames_t::m_DisabledTriggerName>);
}
}
