/*
 * Inspects the script objects of a built scene and lists each broken rule with the path of the
 * object that breaks it. CheckGameScene goes through the parts in turn; a null part yields one
 * fault and the rest are still examined. CheckTemplates follows the spawner's templates to their
 * variants, and Checker::Piece follows each variant down through its fragments. One Checker serves
 * the whole run, holding the faults found so far and the pieces already visited. Loops are bounded
 * by the arrays' real lengths, so a wrong length is reported without reading past the end.
 */
#include "Tools/Content/GameSceneChecks.h"

#include <set>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/Pieces/Piece.h"
#include "Scripts/Game/Rounds/LevelIntro.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/Sound/EffectSpawner.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
// The object's names from its root down, "/" between.
std::string PathOf(const Object_t* object)
{
    // A script object may have lost or never had its native half, so both pointers are tested
    // before use.
    const auto* native = object != nullptr ? static_cast<const Object*>(object->m_NativePtr) : nullptr;
    const GameObject* gameObject = nullptr;
    // Whatever is not a game object is taken to be a component, so owners passed to Fault must be
    // one or the other.
    if (native != nullptr && native->IsDerivedFrom(&NativeType::GameObject))
        gameObject = static_cast<const GameObject*>(native);
    else if (native != nullptr)
        gameObject = static_cast<const Kestu::Component*>(native)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return "(none)";
    std::string path = gameObject->GetName();
    // Walks upwards and puts each parent in front: "Tip" becomes "Ship/Tip", then "Root/Ship/Tip".
    for (const Transform* parent = gameObject->QueryComponent<Transform>()->GetParent(); parent != nullptr; parent = parent->GetParent())
        path = std::string(parent->GetGameObject().GetName()) + "/" + path;
    return path;
}

// A null array gives -1, which keeps it distinct from an empty one at 0 and makes loops that count
// up to the length run no times.
intptr_t LengthOf(VurdelArray* array) { return array != nullptr ? static_cast<intptr_t>(vurdel_array_length(array)) : -1; }

class Checker
{
public:
    // Reports a mismatch in either direction. A null array where 4 entries are wanted reads
    // "levelNames has no array, not 4".
    void Length(const Object_t* owner, const char* field, VurdelArray* array, intptr_t wanted)
    {
        const intptr_t length = LengthOf(array);
        if (length != wanted)
            Fault(owner, std::string(field) + " has " + (length < 0 ? "no array" : std::to_string(length) + " entries") + ", not " + std::to_string(wanted));
    }
    void Fault(const Object_t* owner, const std::string& rule) { faults.push_back({PathOf(owner), rule}); }
    void Missing(const char* part) { faults.push_back({part, "the scene lacks it"}); }

    // A piece's total against its fragments', each piece once.
    void Piece(Piece_t* piece)
    {
        // The piece is marked before its fragments are visited, so one shared by several parents
        // is reported once and a piece that leads back to itself cannot recurse for ever.
        if (piece == nullptr || !checked.insert(piece).second)
            return;
        const intptr_t fragments = LengthOf(piece->fragments);
        // A missing array counts as 0 fragments here, so a fragmentCount of 2 without an array is
        // a fault.
        if (piece->fragmentCount > (fragments < 0 ? 0 : fragments))
            Fault(piece, "fragmentCount " + std::to_string(piece->fragmentCount) + " exceeds its " + std::to_string(fragments < 0 ? 0 : fragments) +
                             " fragments");
        // The piece itself counts as 1, and a piece that does not split stays at 1 whatever its
        // fragments are. One that splits into three fragments with totals of 1 each must hold 4.
        int32_t total = 1;
        if (piece->splits != 0)
        {
            // Bounded by both the count and the array, as the count may already have been found
            // too large.
            for (intptr_t i = 0; i < piece->fragmentCount && i < fragments; ++i)
            {
                Piece_t* fragment = PieceOf(vurdel::ArrayAt<GameObject_t*>(piece->fragments, i));
                if (fragment == nullptr)
                {
                    // A fragment that is not a piece adds nothing to the total, so a partsTotal
                    // that allowed for it causes a second fault below.
                    Fault(piece, "fragment " + std::to_string(i) + " is not a piece");
                    continue;
                }
                Piece(fragment);
                // Adds the fragment's stored total rather than a recomputed one, so a wrong total
                // deep down is reported at its own piece and need not repeat at every ancestor.
                total += fragment->partsTotal;
            }
        }
        if (piece->partsTotal != total)
            Fault(piece, "partsTotal " + std::to_string(piece->partsTotal) + " is not 1 + its fragments' totals (" + std::to_string(total) + ")");
    }

    // Gives null for an empty entry, for a game object without its native half and for one that
    // has no Piece_t component.
    static Piece_t* PieceOf(GameObject_t* gameObject)
    {
        return gameObject != nullptr && gameObject->m_NativePtr != nullptr ? GameObject_GetComponent_T<Piece_t>(gameObject) : nullptr;
    }

    std::vector<ContentFault> faults;

private:
    // Kept across all levels and templates, not cleared between them.
    std::set<Piece_t*> checked;
};

// For 3 levels the spawner needs 4 templates, the fourth empty, and 3 multipliers.
void CheckTemplates(Checker& check, SpawnController_t* spawner, int levels)
{
    check.Length(spawner, "levelTemplates", spawner->levelTemplates, levels + 1);
    check.Length(spawner, "levelMultipliers", spawner->levelMultipliers, levels);
    const intptr_t templates = LengthOf(spawner->levelTemplates);
    for (intptr_t level = 0; level < templates; ++level)
    {
        GameObject_t* entry = vurdel::ArrayAt<GameObject_t*>(spawner->levelTemplates, level);
        // The last entry is found from the array's real length, not from levels, so a list of the
        // wrong size still has its own final entry tested for emptiness.
        const bool last = level == templates - 1;
        if (last)
        {
            if (entry != nullptr)
                check.Fault(spawner, "levelTemplates ends with an entry, not an empty one");
            continue;
        }
        Piece_t* templatePiece = Checker::PieceOf(entry);
        if (templatePiece == nullptr)
        {
            check.Fault(spawner, "levelTemplates " + std::to_string(level) + " is not a piece");
            continue;
        }
        const intptr_t variants = LengthOf(templatePiece->variants);
        // Covers both an empty variants array and a missing one, whose length is -1.
        if (variants < 1)
            check.Fault(templatePiece, "the template has no variants");
        for (intptr_t i = 0; i < variants; ++i)
        {
            Piece_t* variant = Checker::PieceOf(vurdel::ArrayAt<GameObject_t*>(templatePiece->variants, i));
            if (variant == nullptr)
            {
                check.Fault(templatePiece, "variant " + std::to_string(i) + " is not a piece");
                continue;
            }
            check.Piece(variant);
            // Variants stand in for one another, so each must match the template's total, which
            // also enters the target count below.
            if (variant->partsTotal != templatePiece->partsTotal)
                check.Fault(variant, "partsTotal " + std::to_string(variant->partsTotal) + " differs from its template " + PathOf(templatePiece) +
                                         "'s " + std::to_string(templatePiece->partsTotal));
        }
        // The multipliers may be fewer than the templates; levels beyond them are skipped here,
        // the length fault having been noted already.
        if (level < LengthOf(spawner->levelMultipliers))
        {
            // Widened to 64 bits before multiplying, so large factors cannot overflow. A
            // multiplier of 1 with a partsTotal of 1 gives 1 and is a fault; with a partsTotal of
            // 4 it gives 4 and passes.
            const int64_t target = static_cast<int64_t>(vurdel::ArrayAt<int32_t>(spawner->levelMultipliers, level)) * templatePiece->partsTotal;
            if (target < 2)
                check.Fault(spawner, "level " + std::to_string(level + 1) + " has a target count of " + std::to_string(target) + ", below 2");
        }
    }
}
}

// The faults come back in the order of the checks, and an empty list means that none of these
// rules was broken. The resourceExists function must be callable, as it is invoked for each effect
// name.
std::vector<ContentFault> CheckGameScene(const GameSceneParts& parts, int levels, const std::function<bool(const std::string&)>& resourceExists)
{
    Checker check;
    if (parts.spawner == nullptr)
        check.Missing("SpawnController");
    else
        CheckTemplates(check, parts.spawner, levels);
    if (parts.arena == nullptr)
        check.Missing("Arena");
    else
        check.Length(parts.arena, "sizeByLevel", parts.arena->sizeByLevel, levels + 1);
    if (parts.sound == nullptr)
        check.Missing("SoundPlayer");
    else
    {
        check.Length(parts.sound, "clips", parts.sound->clips, kSoundClipCount);
        for (intptr_t i = 0; i < LengthOf(parts.sound->clips); ++i)
            if (vurdel::ArrayAt<VurdelObject*>(parts.sound->clips, i) == nullptr)
                check.Fault(parts.sound, "clip " + std::to_string(i) + " is empty");
        // Only the number of music clips is checked; an empty entry among them is no fault, unlike
        // in clips above.
        check.Length(parts.sound, "musicClips", parts.sound->musicClips, levels);
    }
    if (parts.intro == nullptr)
        check.Missing("LevelIntro");
    else
    {
        check.Length(parts.intro, "levelNames", parts.intro->levelNames, levels);
        check.Length(parts.intro, "levelFontSizes", parts.intro->levelFontSizes, levels);
    }
    if (parts.effects == nullptr)
        check.Missing("EffectSpawner");
    else
    {
        check.Length(parts.effects, "resourceNames", parts.effects->resourceNames, levels);
        for (intptr_t i = 0; i < LengthOf(parts.effects->resourceNames); ++i)
        {
            VurdelString* name = vurdel::ArrayAt<VurdelString*>(parts.effects->resourceNames, i);
            // A null name is treated as empty text and still goes through the resource test.
            const std::string text = name != nullptr ? vurdel::ToUTF8(name) : std::string();
            if (!resourceExists(text))
                check.Fault(parts.effects, "the resource name \"" + text + "\" names no resource");
        }
    }
    return check.faults;
}
