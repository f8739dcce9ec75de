#include <benchmark/benchmark.h>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Scripts/Engine/TextGeneration.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchFont.h"

// Text/Populate/<impl>: a script's TextGenerator.Populate of one short line
// in DejaVu Sans. Repeat asks again with an equal string and settings after
// a first generation, which the generator answers from its cache; First
// generates every time (the cache invalidated before each call).

namespace
{
using namespace KestuEngine;

struct PopulateBench
{
    BenchFont font{16};
    TextGenerator_t* generator = nullptr;
    TextGenerationSettings_t settings{};
    VurdelString* text = nullptr;

    PopulateBench()
    {
        // A script image of its own makes the engine image the first loaded one.
        GetBenchEngineImage();
        vurdel::ImageBuilder script("Assembly - BenchText.dll", "KestuEngine");
        script.Class("public class Bench.TextHolder");
        AddBenchScriptImage(script.Build());
        RegisterInternalCallList();
        if (GetVurdelManagerPtr() == nullptr)
            Object::CreateFromType(VurdelManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        // The engine image may have come after the manager was made.
        GetVurdelManagerPtr()->RebuildNativeTypeMap();
        generator = static_cast<TextGenerator_t*>(vurdel::NewObject(vurdel::ClassOf<TextGenerator_t>()));
        TextGenerator_ctor(generator);
        text = vurdel::NewString("Level 3   Score 012450");
        // Both live for the whole run; the collector does not scan this struct.
        vurdel_gchandle_new(generator, false);
        vurdel_gchandle_new(reinterpret_cast<VurdelObject*>(text), false);
        settings.font = static_cast<Font_t*>(GetOrCreateScriptingWrapper(font.font));
        settings.color = Color_t{1, 1, 1, 1};
        settings.fontSize = 16;
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.updateBounds = true;
        settings.horizontalOverflow = 1;
        settings.verticalOverflow = 1;
        settings.generationExtents = Vector2_t{400, 60};
        settings.pivot = Vector2_t{0.5f, 0.5f};
    }
};

PopulateBench& Bench()
{
    static PopulateBench bench;
    return bench;
}

void Text_Populate_Repeat(benchmark::State& state)
{
    PopulateBench& bench = Bench();
    TextGenerator_Invalidate(bench.generator);
    if (!TextGenerator_Populate(bench.generator, bench.text, bench.settings))
        state.SkipWithError("the first generation failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(TextGenerator_Populate(bench.generator, bench.text, bench.settings));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Text_Populate_Repeat)->Name("Text/Populate/Repeat");

void Text_Populate_First(benchmark::State& state)
{
    PopulateBench& bench = Bench();
    for (auto _ : state)
    {
        TextGenerator_Invalidate(bench.generator);
        benchmark::DoNotOptimize(TextGenerator_Populate(bench.generator, bench.text, bench.settings));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Text_Populate_First)->Name("Text/Populate/First");
}
