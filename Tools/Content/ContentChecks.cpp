/*
 * Checks built content against what the game's code expects and reports each mismatch as a fault
 * with a place and a rule. One check compares tag, axis and key literals with the project
 * settings. The other walks live object trees, gathers the events held by script instances and
 * asks reflection whether each serialized listener's method can be found. Neither check changes
 * what it reads or stops at the first fault, and an empty list means nothing was found.
 */
#include "Tools/Content/ContentChecks.h"

#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Events/EventTrigger.h"

namespace
{
bool HasAxis(const InputManager& input, const char* name)
{
    for (const InputAxis& axis : input.GetAxes())
        if (axis.GetName() == name)
            return true;
    return false;
}

std::string Quoted(const GameLiteralRow& row) { return std::string(row.id) + " \"" + row.text + "\""; }

constexpr uint32_t kStaticField = 0x10;

// Makes plain ASCII for messages: a char of 0x80 or above becomes one '?', so "Füg" reads "F?g".
// Null gives an empty text.
std::string TextOf(const VurdelString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += text->chars[i] < 0x80 ? static_cast<char>(text->chars[i]) : '?';
    return out;
}

// The serializable events the instance's fields and, on an event trigger,
// its entries hold, with the fields' names.
std::vector<std::pair<std::string, KestuEngine::KestuEventBase_t*>> EventsOf(VurdelObject* instance)
{
    std::vector<std::pair<std::string, KestuEngine::KestuEventBase_t*>> events;
    VurdelClass* eventBase = vurdel::ClassOf<KestuEngine::KestuEventBase_t>();
    // Field enumeration covers one class at a time, so the parents are walked to reach inherited
    // events; those of the most derived class come first. The iterator starts again from null for
    // each class.
    for (VurdelClass* klass = vurdel_object_get_class(instance); klass != nullptr; klass = vurdel_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (VurdelField* field = vurdel_class_get_fields(klass, &iterator))
        {
            // Only instance fields declared as a reference to an event class may pass. A static
            // field's offset does not lie within the instance, and a value type is stored in
            // place, so reading either as a pointer below would give nonsense.
            VurdelClass* declared = vurdel_class_from_type(vurdel_field_get_type(field));
            if ((vurdel_field_get_flags(field) & kStaticField) != 0 || declared == nullptr || vurdel_class_is_valuetype(declared) ||
                !vurdel_class_is_subclass_of(declared, eventBase, false))
                continue;
            auto* event = *reinterpret_cast<KestuEngine::KestuEventBase_t**>(reinterpret_cast<char*>(instance) + vurdel_field_get_offset(field));
            if (event != nullptr)
                events.emplace_back(vurdel_field_get_name(field), event);
        }
    }
    // A trigger keeps its events in its entries rather than in fields.
    namespace ScriptEvents = KestuEngine::EventSystems;
    if (vurdel_object_isinst(instance, ScriptEvents::EventTriggerClass()) != nullptr)
    {
        VurdelList* entries = static_cast<ScriptEvents::EventTrigger_t*>(instance)->m_TriggerEntries;
        for (int32_t i = 0; entries != nullptr && i < entries->size; ++i)
        {
            // The index in the name is the position in the list, so skipped entries do not shift
            // it: with entry 0 null, the next is still "m_TriggerEntries[1]".
            auto* entry = *static_cast<ScriptEvents::EventTriggerEntry_t**>(vurdel::ListElementAddress(entries, i));
            if (entry != nullptr && entry->listeners != nullptr)
                events.emplace_back("m_TriggerEntries[" + std::to_string(i) + "]", entry->listeners);
        }
    }
    return events;
}

// Goes depth first: an object's own faults come before those of its children, and the path grows
// by "/" and the child's name at each step, as in "Canvas/Panel/Play".
void CheckListenersBelow(GameObject& gameObject, const std::string& path, std::vector<ContentFault>& faults)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Object* component = gameObject.GetComponentAtIndex(i);
        if (!component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        VurdelObject* instance = static_cast<VurdelBehaviour*>(component)->GetInstance();
        // A behaviour without a managed instance has no fields to read, so it is passed over and
        // not reported.
        if (instance == nullptr)
            continue;
        const std::string owner = vurdel_class_get_name(vurdel_object_get_class(instance));
        for (const auto& [field, event] : EventsOf(instance))
        {
            // An event may lack its call group or the list within it; either way it simply has no
            // listeners to check.
            VurdelList* calls = event->m_PersistentCalls != nullptr ? event->m_PersistentCalls->m_Calls : nullptr;
            for (int32_t call = 0; calls != nullptr && call < calls->size; ++call)
            {
                auto* listener = *static_cast<KestuEngine::SerializedListener_t**>(vurdel::ListElementAddress(calls, call));
                const std::string where = owner + "." + field + " listener " + std::to_string(call);
                // The target is tested first because the method is looked up on it, and the second
                // message names its class. A null listener shares the message of a null target.
                if (listener == nullptr || listener->m_Target == nullptr)
                    faults.push_back({path, "the " + where + " has no target"});
                else if (KestuEngine::KestuEventBase_FindListenerMethod(event, listener) == nullptr)
                    faults.push_back({path, "the " + where + " calls " + vurdel_class_get_name(vurdel_object_get_class(listener->m_Target)) + "." +
                                                TextOf(listener->m_MethodName) + ", which reflection does not find for its argument mode " +
                                                std::to_string(listener->m_Mode)});
            }
        }
    }
    // Children are reached through the transform, so an object without one ends the walk at that
    // point.
    if (const Transform* transform = gameObject.QueryComponent<Transform>())
        for (int child = 0; child < transform->GetChildrenCount(); ++child)
        {
            GameObject& below = transform->GetChild(child).GetGameObject();
            CheckListenersBelow(below, path + "/" + below.GetName(), faults);
        }
}
}

std::string DescribeFaults(const std::vector<ContentFault>& faults)
{
    std::string text;
    for (const ContentFault& fault : faults)
    {
        // The break goes before each fault but the first, so the text has no trailing newline and
        // no faults give an empty text.
        if (!text.empty())
            text += "\n";
        text += fault.path + ": " + fault.rule;
    }
    return text;
}

std::vector<ContentFault> CheckSettingsLiterals(const TagManager& tags, const InputManager& input, const std::vector<KindedLiteral>& literals)
{
    std::vector<ContentFault> faults;
    for (const KindedLiteral& literal : literals)
    {
        const GameLiteralRow& row = literal.row;
        // Each literal meets only the test for its own kind and adds at most one fault; a literal
        // of some other kind passes unchecked. The first character is tested before the lookup, so
        // an empty tag is a fault whatever StringToTag answers. For the lookups, -1 marks an
        // unknown tag and 0 an unknown key name.
        if (literal.kind == LiteralKind::kTag && (row.text[0] == '\0' || tags.StringToTag(core::string(row.text)) == -1))
            faults.push_back({"TagManager", "the tag literal " + Quoted(row) + " is not a tag"});
        else if (literal.kind == LiteralKind::kAxis && !HasAxis(input, row.text))
            faults.push_back({"InputManager", "the axis literal " + Quoted(row) + " is not an input axis"});
        else if (literal.kind == LiteralKind::kKey && StringToKey(row.text) == 0)
            faults.push_back({"InputManager", "the key literal " + Quoted(row) + " is not a key name"});
    }
    return faults;
}

std::vector<ContentFault> CheckListenerMethods(const std::vector<GameObject*>& roots)
{
    std::vector<ContentFault> faults;
    // Each root starts a path with its own name, and faults keep the order of the roots. The
    // pointers are dereferenced directly, so the list must hold no null.
    for (GameObject* root : roots)
        CheckListenersBelow(*root, root->GetName(), faults);
    return faults;
}
