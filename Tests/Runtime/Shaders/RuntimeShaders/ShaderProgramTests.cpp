/*
 * Exercises the choice of a shader variant by keywords, first within one ShaderProgram and then
 * across the stages of a pass. GetVariant scores the variants, remembers its answer and reports a
 * variant whose GPU program cannot be made; SelectPassPrograms reacts to such reports by trying
 * again, removing variants or turning to the error shader. Stage programs are reference counted,
 * and a pass takes a reference of its own, so the tests release theirs separately. The final test
 * runs lookups on several threads while keyword sets are being marked unsupported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"
#include "Tests/Runtime/Shaders/RuntimeShaders/RuntimeShaderBuilder.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Takes over the reference its creator holds and gives it back at the end of the scope. It must
// not be copied, since each copy would release the same reference.
struct ProgramRef
{
    explicit ProgramRef(ShaderProgram* p) : program(p) {}
    ~ProgramRef() { program->Release(); }
    ShaderProgram* operator->() const { return program; }
    ShaderProgram* program;
};

class ShaderProgramTest : public RecordingDeviceTest
{
};

TEST(KeywordScoreTest, MatchedKeywordsCountAndEachExtraOneCostsSixteen)
{
    const ShaderKeywordSet wanted = Keywords({"SCORE_A", "SCORE_B"});
    // A wanted keyword the variant lacks costs nothing: one match gives 1, although SCORE_B is
    // missing.
    EXPECT_EQ(1, ScoreKeywordMatch(wanted, Keywords({"SCORE_A"})));
    // Two matches less one extra keyword at 16 give -14, so one unwanted keyword outweighs both
    // matches.
    EXPECT_EQ(2 - 16, ScoreKeywordMatch(wanted, Keywords({"SCORE_A", "SCORE_B", "SCORE_C"})));
    EXPECT_EQ(0, ScoreKeywordMatch(wanted, ShaderKeywordSet()));
    EXPECT_EQ(-16, ScoreKeywordMatch(Keywords({"SCORE_A"}), Keywords({"SCORE_C"})));
}

TEST_F(ShaderProgramTest, TheBestScoringVariantIsChosenAndTiesGoToTheEarlierOne)
{
    const ShaderKeywordSet a = Keywords({"CHOICE_A"});
    const ShaderKeywordSet abc = Keywords({"CHOICE_A", "CHOICE_B", "CHOICE_C"});
    const ShaderKeywordSet b = Keywords({"CHOICE_B"});
    const ShaderKeywordSet c = Keywords({"CHOICE_C"});
    struct ChoiceCase
    {
        const char* what;
        std::vector<ShaderKeywordSet> variants;
        ShaderKeywordSet wanted;
        int32_t chosen;
    };
    // In the first case the scores are 1, 2 - 16 = -14 and 1, and the tie goes to index 0. In the
    // second the variant without keywords scores 0 against -16 for the others. In the third the
    // only variant scores -16 and is still taken, as there is no lowest acceptable score.
    const ChoiceCase cases[] = {
        {"{A, B} among {A}, {A, B, C}, {B}", {a, abc, b}, Keywords({"CHOICE_A", "CHOICE_B"}), 0},
        {"{} prefers the variant without keywords", {a, ShaderKeywordSet(), b}, ShaderKeywordSet(), 1},
        {"a lone {C} still serves {A}", {c}, a, 0},
    };
    for (const ChoiceCase& choice : cases)
    {
        SCOPED_TRACE(choice.what);
        std::vector<TestVariant> variants;
        for (const ShaderKeywordSet& set : choice.variants)
            variants.push_back(TestVariant{set});
        ProgramRef program(MakeStageProgram(kShaderVertex, variants));
        int32_t status = -1;
        ShaderSubProgram* variant = program->GetVariant(choice.wanted, nullptr, status);
        EXPECT_EQ(kVariantStatusOK, status);
        EXPECT_EQ(program->GetVariantAt(choice.chosen), variant);
        ASSERT_NE(nullptr, variant->GetGpuProgram()); // made on first use
    }
    // A program without variants has nothing to fall back on and gives null.
    ProgramRef empty(KESTU_NEW(ShaderProgram, kMemShader)(kMemShader, 0, kShaderVertex));
    int32_t status = -1;
    EXPECT_EQ(nullptr, empty->GetVariant(a, nullptr, status));
}

TEST_F(ShaderProgramTest, AnUnsupportedVariantIsSkippedAndTheSecondBestIsCached)
{
    const ShaderKeywordSet wanted = Keywords({"SKIP_A"});
    // The code text decides whether the fake GPU program can be made: "unsupported" fails.
    ProgramRef program(MakeStageProgram(kShaderVertex, {TestVariant{wanted, "unsupported"}, TestVariant{ShaderKeywordSet(), "supported"}}));
    ShaderKeywordSet failed;
    int32_t status = -1;
    // The first lookup still returns the best match, but with the unsupported status and its
    // keyword set, so that the caller can act on the failure and ask again.
    ShaderSubProgram* first = program->GetVariant(wanted, &failed, status);
    EXPECT_EQ(kVariantStatusUnsupported, status);
    EXPECT_EQ(program->GetVariantAt(0), first);
    EXPECT_TRUE(failed == wanted);

    // The first variant is known to be unusable by now, so the same question is answered with the
    // next best one.
    ShaderSubProgram* second = program->GetVariant(wanted, &failed, status);
    EXPECT_EQ(kVariantStatusOK, status);
    EXPECT_EQ(program->GetVariantAt(1), second);
    // If the lookups below made another GPU program, this count would change.
    const int made = g_FakeProgramsMade;
    // Cached: no scoring and no program creation on the next lookups.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second, program->GetVariant(wanted, nullptr, status));
    EXPECT_EQ(made, g_FakeProgramsMade);

    // Removing variants empties the cache.
    dynamic_array<ShaderKeywordSet> sets;
    // The empty set names the variant that was just cached. If the cache kept its answer after the
    // removal, it would hand out a variant the program no longer has.
    sets.push_back(ShaderKeywordSet());
    program->RemoveSubProgramsWithKeywordSets(sets);
    EXPECT_EQ(1, program->GetVariantCount());
    EXPECT_EQ(nullptr, program->GetVariant(wanted, nullptr, status)); // only the unsupported one is left
}

TEST_F(ShaderProgramTest, AVariantWhoseProgramIsKnownUnsupportedLeavesOnlyItsKeywords)
{
    ProgramRef program(KESTU_NEW(ShaderProgram, kMemShader)(kMemShader, 2, kShaderFragment));
    auto* rejected = KESTU_NEW(ShaderSubProgram, kMemShader)("Test", kGpuProgramGLES3, CodeBytes("unsupported"), nullptr, Keywords({"KNOWN_BAD"}));
    // The failure has to be known before the variant is added; AddSubProgram then keeps its
    // keyword set and not the variant.
    rejected->EnsureGpuProgram();
    program->AddSubProgram(rejected);
    // The program counts as filled even though no variant was kept.
    EXPECT_TRUE(program->IsFilled());
    EXPECT_EQ(0, program->GetVariantCount());
    dynamic_array<ShaderKeywordSet> unsupported;
    program->CopyUnsupportedKeywordSets(unsupported);
    ASSERT_EQ(1u, unsupported.size());
    EXPECT_TRUE(unsupported[0] == Keywords({"KNOWN_BAD"}));

    // A pass refuses a stage program without variants.
    ShaderPassPrograms pass;
    pass.SetStageProgram(kShaderFragment, program.program);
    EXPECT_TRUE(pass.unsupported);
    EXPECT_EQ(nullptr, pass.programs[kShaderFragment]);
}

// The lookup is set as a plain function pointer, which cannot carry a pass with it, so ErrorPass
// reads it from this static.
ShaderPassPrograms* s_ErrorPass = nullptr;
ShaderPassPrograms* ErrorPass() { return s_ErrorPass; }

TEST_F(ShaderProgramTest, TenUnsupportedVariantsInARowGiveTheErrorShadersProgramsAndReportTheShader)
{
    ShaderPassPrograms errorPass;
    for (int32_t stage : {kShaderVertex, kShaderFragment})
    {
        ShaderProgram* program = MakeStageProgram(stage, {TestVariant{}});
        errorPass.SetStageProgram(stage, program);
        // The pass holds its own reference, so the program lives on after this release.
        program->Release();
    }
    s_ErrorPass = &errorPass;
    // errorPass is a local, so the lookup has to be reset before the test ends.
    SetErrorShaderPassLookup(&ErrorPass);

    std::vector<TestVariant> bad;
    // Each variant has a keyword of its own, TEN_0 to TEN_9, and each one fails, which makes ten
    // failures in a row for the selection below.
    for (int i = 0; i < 10; ++i)
        bad.push_back(TestVariant{Keywords({("TEN_" + std::to_string(i)).c_str()}), "unsupported"});
    ShaderPassPrograms pass;
    ShaderProgram* vertex = MakeStageProgram(kShaderVertex, bad);
    ShaderProgram* fragment = MakeStageProgram(kShaderFragment, {TestVariant{}});
    pass.SetStageProgram(kShaderVertex, vertex);
    pass.SetStageProgram(kShaderFragment, fragment);
    vertex->Release();
    fragment->Release();

    Shader* shader = NewTestObject<Shader>();
    // Both lists are shared by the whole process; they are emptied so that the entries checked
    // later come from this selection.
    GetShadersPendingRecheck().clear();
    GetShadersPendingErrorShader().clear();
    ShaderSubProgram* chosen[kShaderStageCount] = {};
    ShaderSelectionContext context;
    context.keywords = Keywords({"TEN_0"});
    SelectPassPrograms(pass, shader, chosen, context);

    EXPECT_EQ(errorPass.programs[kShaderVertex]->GetVariantAt(0), chosen[kShaderVertex]);
    // The fragment stage had a usable variant of its own, but the error shader replaces the stages
    // together.
    EXPECT_EQ(errorPass.programs[kShaderFragment]->GetVariantAt(0), chosen[kShaderFragment]);
    EXPECT_EQ(nullptr, chosen[kShaderGeometry]);
    EXPECT_TRUE(pass.unsupported);
    ASSERT_EQ(1u, GetShadersPendingRecheck().size());
    EXPECT_EQ(shader->GetInstanceID(), GetShadersPendingRecheck()[0]);
    EXPECT_TRUE(GetShadersPendingErrorShader().empty());

    GetShadersPendingRecheck().clear();
    SetErrorShaderPassLookup(nullptr);
    s_ErrorPass = nullptr;
    Object::DestroyObjectImmediately(shader);
}

TEST_F(ShaderProgramTest, ASelectionRetriesPastAnUnusableVariantAndRemovesIt)
{
    const ShaderKeywordSet fog = Keywords({"RETRY_FOG"});
    ShaderPassPrograms pass;
    // Only the vertex variant with fog is broken. The fragment one would work, but both stages
    // have to run with the same keywords, so it is given up as well.
    ShaderProgram* vertex = MakeStageProgram(kShaderVertex, {TestVariant{fog, "unsupported"}, TestVariant{}});
    ShaderProgram* fragment = MakeStageProgram(kShaderFragment, {TestVariant{fog}, TestVariant{}});
    pass.SetStageProgram(kShaderVertex, vertex);
    pass.SetStageProgram(kShaderFragment, fragment);

    ShaderSubProgram* chosen[kShaderStageCount] = {};
    ShaderSelectionContext context;
    context.keywords = fog;
    SelectPassPrograms(pass, nullptr, chosen, context);
    // Both stages take the variants without the keyword; the failed set is removed.
    EXPECT_TRUE(chosen[kShaderVertex]->GetKeywords() == ShaderKeywordSet());
    EXPECT_TRUE(chosen[kShaderFragment]->GetKeywords() == ShaderKeywordSet());
    EXPECT_FALSE(pass.unsupported);
    // Each program began with two variants; the failed set was removed from both, including the
    // fragment stage where it was usable.
    EXPECT_EQ(1, vertex->GetVariantCount());
    EXPECT_EQ(1, fragment->GetVariantCount());

    // With jobified rendering the variants stay, with a warning.
    ShaderPassPrograms jobified;
    ShaderProgram* kept = MakeStageProgram(kShaderVertex, {TestVariant{fog, "unsupported"}, TestVariant{}});
    jobified.SetStageProgram(kShaderVertex, kept);
    CapturedLog log;
    // The context still asks for fog, so this run meets the same broken variant and differs just
    // in the flag.
    context.jobifiedRendering = true;
    SelectPassPrograms(jobified, nullptr, chosen, context);
    EXPECT_EQ(1u, log.CountContaining("ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram can not be removed."));
    EXPECT_EQ(2, kept->GetVariantCount());
    EXPECT_TRUE(chosen[kShaderVertex]->GetKeywords() == ShaderKeywordSet());
    vertex->Release();
    fragment->Release();
    kept->Release();
}

TEST_F(ShaderProgramTest, StageProgramsWithShadowVariantsAreMarked)
{
    ShaderKeywordSet shadows;
    shadows.Enable(6); // SHADOWS_SCREEN
    ShaderPassPrograms pass;
    ShaderProgram* program = MakeStageProgram(kShaderVertex, {TestVariant{}, TestVariant{shadows}});
    pass.SetStageProgram(kShaderVertex, program);
    EXPECT_TRUE(program->HasShadowVariants());
    // One reference belongs to the test and one to the pass.
    EXPECT_EQ(2, program->GetRefCount());
    program->Release();
}

// Render jobs select variants of one program while the main thread marks
// keyword sets unsupported; every answer is one of the program's variants.
TEST_F(ShaderProgramTest, ConcurrentSelectionWhileSetsAreMarkedUnsupported)
{
    // Each set pairs a keyword of its own with one shared by all even or all odd sets, so the
    // lookups compete among partly matching variants.
    std::vector<ShaderKeywordSet> sets;
    std::vector<TestVariant> variants;
    for (int i = 0; i < 16; ++i)
    {
        sets.push_back(Keywords({("THREAD_" + std::to_string(i)).c_str(), (i % 2 == 0 ? "THREAD_EVEN" : "THREAD_ODD")}));
        variants.push_back(TestVariant{sets.back()});
    }
    // This variant has no keywords and its set is never marked, so a usable choice remains however
    // many sets are marked.
    variants.push_back(TestVariant{});
    ProgramRef program(MakeStageProgram(kShaderVertex, variants));
    // GPU programs are made up front: the recording device logs from one thread.
    for (int32_t i = 0; i < program->GetVariantCount(); ++i)
        program->GetVariantAt(i)->EnsureGpuProgram();

    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> jobs;
    for (int t = 0; t < 8; ++t)
    {
        jobs.emplace_back([&, t] {
            // Seeding with the thread's number gives each job the same sequence of requests on
            // every run.
            std::mt19937 random(static_cast<uint32_t>(t));
            // The jobs wait here until all of them have been started, so that their lookups
            // overlap with the marking.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 4000; ++i)
            {
                ShaderKeywordSet wanted = sets[random() % sets.size()];
                if (random() % 3 == 0)
                    wanted.Enable(ShaderKeywordMap::Create("THREAD_EVEN"));
                int32_t status = -1;
                ShaderSubProgram* chosen = program->GetVariant(wanted, nullptr, status);
                bool found = chosen == nullptr;
                for (int32_t v = 0; v < program->GetVariantCount() && !found; ++v)
                    found = program->GetVariantAt(v) == chosen;
                // A status other than OK counts as wrong too. The jobs only count, and the main
                // thread checks the total after joining them.
                if (!found || status != kVariantStatusOK)
                    wrong.fetch_add(1);
            }
        });
    }
    go = true;
    // Sets 0 to 11 are marked while the jobs run; 12 to 15 stay usable.
    for (int i = 0; i < 12; ++i)
    {
        program->AddUnsupportedKeywordSet(sets[static_cast<size_t>(i)]);
        std::this_thread::yield();
    }
    for (std::thread& job : jobs)
        job.join();
    EXPECT_EQ(0, wrong.load());
    // A set marked unsupported before its first lookup is served by another variant.
    int32_t status = -1;
    // THREAD_FRESH makes this a request that was never cached. The variant of set 0 would win with
    // a score of 2, but it is marked; the other even ones score 1 - 16 = -15, so the variant
    // without keywords wins with 0.
    const ShaderKeywordSet fresh = Keywords({"THREAD_0", "THREAD_EVEN", "THREAD_FRESH"});
    ShaderSubProgram* chosen = program->GetVariant(fresh, nullptr, status);
    ASSERT_NE(nullptr, chosen);
    EXPECT_TRUE(chosen->GetKeywords() == ShaderKeywordSet());
}
}
