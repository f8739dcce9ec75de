/*
 * Reaches two classes by name through the runtime's metadata, without their C++ declarations. The
 * calls differ when something is absent: a missing report method raises, while a missing panel is
 * passed over quietly. A renamed method or field therefore shows only at run time.
 */
#include "Scripts/Game/ShellCalls.h"

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GameState.h"

using namespace KestuEngine;

namespace
{
// Searches the image that holds GameState_t; the caller has to handle a null result.
VurdelClass* ShellClass(const char* name)
{
    return vurdel_class_from_name(vurdel::ClassOf<GameState_t>()->image, "", name);
}

[[noreturn]] void RaiseMissing(const std::string& member) { vurdel::RaiseNew(vurdel::Corlib().missingMethodException, member.c_str()); }

// A reference field of the object by name; a missing field raises.
VurdelObject* ReferenceField(VurdelObject* object, const char* name)
{
    VurdelField* field = vurdel_class_get_field_from_name(object->klass, name);
    // A negative offset counts as missing too, since it gives no place inside the object to read
    // from.
    if (field == nullptr || field->offset < 0)
        vurdel::RaiseNew(vurdel::Corlib().missingFieldException, (vurdel::GetClassFullName(object->klass) + "." + name).c_str());
    // Reads a pointer at that offset, so the named field must be of a reference type.
    return *reinterpret_cast<VurdelObject**>(reinterpret_cast<char*>(object) + field->offset);
}
}

void ReportFinalScore(VurdelBehaviour_t* gameService)
{
    VurdelClass* service = vurdel::CheckNotNull(gameService)->klass;
    const VurdelMethod* report = nullptr;
    // Starts at the object's actual class and climbs to its bases, so the nearest class with the
    // method wins.
    for (VurdelClass* at = service; at != nullptr && report == nullptr; at = at->parent)
        report = vurdel::FindMethod(at, "ReportFinalScore", 0);
    if (report == nullptr)
        RaiseMissing(vurdel::GetClassFullName(service) + ".ReportFinalScore");
    // The method is static and takes no arguments, hence the two nulls.
    vurdel::Invoke(report, nullptr, nullptr);
}

void HidePauseButton(Component_t* onPanelObject)
{
    VurdelClass* panelClass = ShellClass("HudPanel");
    if (panelClass == nullptr)
        return;
    Component_t* panel = GameObject_GetComponent(GameObjectOf(onPanelObject), vurdel_type_get_object(vurdel_class_get_type(panelClass)));
    if (!Object_op_Implicit(panel))
        return;
    // Once a panel is found its fields are required: ReferenceField raises if either name is
    // missing.
    Behaviour_set_enabled(static_cast<Behaviour_t*>(vurdel::CheckNotNull(ReferenceField(panel, "pauseButtonBehaviour"))), false);
    SetShown(static_cast<GameObject_t*>(ReferenceField(panel, "pauseButtonObject")), false);
}
