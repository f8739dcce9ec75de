/*
 * Builds a small valid scene in memory, runs CheckGameScene on it and compares the joined fault
 * text with an exact string. MakePiece makes the pieces, Build wires them into the spawner, arena,
 * sound, intro and effect scripts, and Faults runs the check with a fixed list of known resource
 * names. The Scene that Build returns keeps pointers to the objects it made, so a case can alter
 * one field and leave the rest valid. The untouched scene must give an empty text, which is what
 * lets a fault in a broken case be put down to that case's change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/Pieces/Piece.h"
#include "Scripts/Game/Rounds/LevelIntro.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/Sound/EffectSpawner.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tools/Content/GameSceneChecks.h"
#include "Tools/Content/ScriptArrays.h"

using namespace KestuEngine;

namespace
{
// The level count fixes the array lengths: levelMultipliers, levelNames and musicClips need 2
// entries, while levelTemplates and sizeByLevel need one more, 3.
constexpr int kLevels = 2;

VurdelClass* GameObjectClass() { return vurdel::ClassOf<GameObject_t>(); }

// A two-level scene that passes every check: pieces of three parts (two
// one-part fragments), two and three per round.
struct Scene
{
    GameSceneParts parts;
    GameObject* pieceObject = nullptr;
    GameObject* fragmentObject = nullptr;
    Piece_t* piece = nullptr;
    // In level order, so templates[0] is Template1 and templates[1] is Template2; the closing
    // empty entry of the spawner's array has no counterpart here.
    std::vector<Piece_t*> templates;
};

class GameSceneChecks : public GameScriptsTest
{
protected:
    // The fragment must be made before the rock, because the rock's list reads
    // scene.fragmentObject, which the first MakePiece call fills in.
    Scene Build()
    {
        Scene scene;
        Piece_t* fragment = MakePiece("Fragment", {}, 1, scene.fragmentObject);
        // The same fragment object is listed twice, and each listing counts: 1 for the rock itself
        // plus 1 + 1 gives the total of 3.
        scene.piece = MakePiece("Rock", {scene.fragmentObject, scene.fragmentObject}, 3, scene.pieceObject);
        std::vector<VurdelObject*> templates;
        for (int level = 0; level < kLevels; ++level)
        {
            GameObject& holder = MakeGameObject(("Template" + std::to_string(level + 1)).c_str());
            Piece_t* levelTemplate = AddScript<Piece_t>(holder);
            // Both templates share this one rock as their single variant, so a wrong total on the
            // rock is reported once against Template1 and again against Template2.
            levelTemplate->variants = ObjectArray(GameObjectClass(), {Wrap<GameObject_t>(*scene.pieceObject)});
            levelTemplate->partsTotal = 3;
            templates.push_back(Wrap<GameObject_t>(holder));
            scene.templates.push_back(levelTemplate);
        }
        (void)fragment;
        // The spawner's array has to end with an empty entry after the last level, which makes 3
        // entries for two levels.
        templates.push_back(nullptr);
        GameSceneParts& parts = scene.parts;
        parts.spawner = AddScript<SpawnController_t>(MakeGameObject("SpawnController"));
        parts.spawner->levelTemplates = ObjectArray(GameObjectClass(), templates);
        parts.spawner->levelMultipliers = IntArray({2, 3});
        parts.arena = AddScript<Arena_t>(MakeGameObject("Arena"));
        parts.arena->sizeByLevel = FloatArray({0.0f, 6.0f, 4.0f});
        GameObject& soundObject = MakeGameObject("SoundPlayer");
        parts.sound = AddScript<SoundPlayer_t>(soundObject);
        // One game object fills all the clip slots. The arrays are made with the plain object
        // class as their element, and the check passes them, so it is the number of entries and
        // their being filled that count here.
        VurdelObject* clip = Wrap<GameObject_t>(MakeGameObject("ClipStandIn", &soundObject));
        parts.sound->clips = ObjectArray(vurdel::Corlib().object, std::vector<VurdelObject*>(26, clip));
        parts.sound->musicClips = ObjectArray(vurdel::Corlib().object, std::vector<VurdelObject*>(kLevels, clip));
        parts.intro = AddScript<LevelIntro_t>(MakeGameObject("LevelIntro"));
        parts.intro->levelNames = StringArray({"One", "Two"});
        parts.intro->levelFontSizes = IntArray({40, 36});
        GameObject& effectsParent = MakeGameObject("World");
        // The parent shows up in the fault text: this object's path is "World/EffectSpawner",
        // while the root objects go by their bare names.
        parts.effects = AddScript<EffectSpawner_t>(MakeGameObject("EffectSpawner", &effectsParent));
        parts.effects->resourceNames = StringArray({"effects/level1", "effects/level2"});
        return scene;
    }

    // Hands the new object back through holder and derives fragmentCount and splits from the list,
    // so these agree with it. partsTotal is taken as given: the caller must pass 1 plus the
    // fragments' totals to get a valid piece.
    Piece_t* MakePiece(const char* name, const std::vector<GameObject*>& fragments, int32_t partsTotal, GameObject*& holder)
    {
        holder = &MakeGameObject(name);
        Piece_t* made = AddScript<Piece_t>(*holder);
        std::vector<VurdelObject*> objects;
        for (GameObject* each : fragments)
            objects.push_back(Wrap<GameObject_t>(*each));
        made->fragments = ObjectArray(GameObjectClass(), objects);
        made->fragmentCount = static_cast<int32_t>(fragments.size());
        made->splits = fragments.empty() ? 0 : 1;
        made->partsTotal = partsTotal;
        return made;
    }

    // The predicate answers for the resource lookup and knows exactly the two names that Build
    // uses, so a name that differs by one letter counts as missing.
    static std::string Faults(const Scene& scene)
    {
        const auto known = [](const std::string& name) { return name == "effects/level1" || name == "effects/level2"; };
        return DescribeFaults(CheckGameScene(scene.parts, kLevels, known));
    }
};

TEST_F(GameSceneChecks, ASceneTheScriptsCanPlayHasNoFault) { EXPECT_EQ(Faults(Build()), ""); }

// One broken fixture a case, each failing with the object's path and the rule.
TEST_F(GameSceneChecks, EachBrokenFixtureFailsWithItsPathAndRule)
{
    struct Case
    {
        const char* name;
        // Changes a freshly built scene in place before the check runs.
        std::function<void(Scene&)> breakIt;
        const char* fault;
    };
    // The expected texts are whole and in order: faults are joined by newlines in the order the
    // check finds them, so reordering its rules changes the cases that have several.
    const Case cases[] = {
        {"a total that misses a fragment", [](Scene& s) { s.piece->partsTotal = 2; },
         "Rock: partsTotal 2 is not 1 + its fragments' totals (3)\nRock: partsTotal 2 differs from its template Template1's 3\n"
         "Rock: partsTotal 2 differs from its template Template2's 3"},
        {"more fragments than listed", [](Scene& s) { s.piece->fragmentCount = 3; }, "Rock: fragmentCount 3 exceeds its 2 fragments"},
        {"a template whose total is not its variants'", [](Scene& s) { s.templates[1]->partsTotal = 4; },
         "Rock: partsTotal 3 differs from its template Template2's 4"},
        {"no empty entry after the last level",
         [](Scene& s) {
             // The rock is no template and has no variants, so this array breaks three rules at
             // once: its length, the missing variants and the filled last entry.
             s.parts.spawner->levelTemplates =
                 ObjectArray(GameObjectClass(), {Wrap<GameObject_t>(*s.pieceObject), Wrap<GameObject_t>(*s.pieceObject)});
         },
         "SpawnController: levelTemplates has 2 entries, not 3\nRock: the template has no variants\n"
         "SpawnController: levelTemplates ends with an entry, not an empty one"},
        {"a multiplier short", [](Scene& s) { s.parts.spawner->levelMultipliers = IntArray({2}); },
         "SpawnController: levelMultipliers has 1 entries, not 2"},
        {"a round of one part",
         [](Scene& s) {
             s.templates[0]->variants = ObjectArray(GameObjectClass(), {Wrap<GameObject_t>(*s.fragmentObject)});
             // The template's total follows its new variant, so the totals still agree and just
             // the target count fails: one part with a multiplier of 1 gives 1, and the least
             // allowed is 2.
             s.templates[0]->partsTotal = 1;
             s.parts.spawner->levelMultipliers = IntArray({1, 3});
         },
         "SpawnController: level 1 has a target count of 1, below 2"},
        {"no size for the last level", [](Scene& s) { s.parts.arena->sizeByLevel = FloatArray({0.0f, 6.0f}); },
         "Arena: sizeByLevel has 2 entries, not 3"},
        {"25 clips",
         [](Scene& s) {
             // Repeats the existing clip 25 times, so no slot is empty and the length is the one
             // thing wrong.
             s.parts.sound->clips =
                 ObjectArray(vurdel::Corlib().object, std::vector<VurdelObject*>(25, vurdel::ArrayAt<VurdelObject*>(s.parts.sound->clips, 0)));
         },
         "SoundPlayer: clips has 25 entries, not 26"},
        {"an empty clip", [](Scene& s) { vurdel::ArraySetReference(s.parts.sound->clips, 13, nullptr); }, "SoundPlayer: clip 13 is empty"},
        {"no music array", [](Scene& s) { s.parts.sound->musicClips = nullptr; }, "SoundPlayer: musicClips has no array, not 2"},
        {"a level name short", [](Scene& s) { s.parts.intro->levelNames = StringArray({"One"}); }, "LevelIntro: levelNames has 1 entries, not 2"},
        {"an effect that names nothing", [](Scene& s) { s.parts.effects->resourceNames = StringArray({"effects/level1", "effects/leve2"}); },
         "World/EffectSpawner: the resource name \"effects/leve2\" names no resource"},
        {"no spawn controller", [](Scene& s) { s.parts.spawner = nullptr; }, "SpawnController: the scene lacks it"},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case keeps one case's change out of the next, and EXPECT rather
        // than ASSERT lets the remaining cases run after a mismatch.
        Scene scene = Build();
        c.breakIt(scene);
        EXPECT_EQ(Faults(scene), c.fault) << c.name;
    }
}
}
