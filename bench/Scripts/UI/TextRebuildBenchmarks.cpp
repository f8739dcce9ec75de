#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/UIImage.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchFont.h"

// UI/Text200/<impl>: 200 texts of about twenty characters in DejaVu Sans
// change their string every frame. kestu is the UI's whole rebuild in the
// canvas update: the script generator over the engine's, the glyph quads in
// canvas units, the vertex helper, the work mesh and the canvas renderers.
// generator is the engine's text generator alone laying out the same 200
// strings with the same settings, one generator for each string: a text
// keeps its own generator and what it generated (its verts, characters and
// lines stay readable until it generates again), so laying out 200 texts
// writes 200 results, not one result 200 times over.

namespace
{
using KestuEngine::Font_t;
using KestuEngine::TextGenerationSettings_t;
using KestuEngine::Vector2_t;
namespace ScriptUI = KestuEngine::UI;

constexpr int kTexts = 200;
constexpr float kTextWidth = 300.0f;
constexpr float kTextHeight = 40.0f;

// The string of text i in phase 0 or 1: every frame changes them all.
std::string BenchLine(int index, int phase)
{
    char line[64];
    std::snprintf(line, sizeof line, "Player %03d  Score %06d", index, index * 37 + phase * 1000 + 5);
    return line;
}

struct TextRebuildBench
{
    BenchFont font{16};
    std::vector<ScriptUI::Text_t*> texts;
    VurdelString* strings[2][kTexts] = {};
    TextRendering::TextGenerationSettings nativeSettings;

    TextRebuildBench()
    {
        GetBenchEngineImage();
        VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), ScriptUI::kUIImageName);
        AddBenchScriptImage(vurdel_assembly_get_image(ui));
        RegisterInternalCallList();
        if (GetVurdelManagerPtr() == nullptr)
            Object::CreateFromType(VurdelManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        GetVurdelManagerPtr()->RebuildNativeTypeMap();
        ScriptUI::CanvasRebuildRegistry_get_shared();

        GameObject& root = *CreateGameObject("canvas", true, 0, {"RectTransform"});
        auto* canvas = static_cast<::UI::Canvas*>(AddComponent(root, ::UI::Canvas::GetTypeRecordStatic()));
        canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
        auto* fontObject = static_cast<Font_t*>(GetOrCreateScriptingWrapper(font.font));
        for (int i = 0; i < kTexts; ++i)
        {
            GameObject& gameObject = *CreateGameObject("text", true, 0, {"RectTransform"});
            RectTransform& rect = *gameObject.QueryComponent<RectTransform>();
            rect.SetParent(root.QueryComponent<RectTransform>(), kKeepLocal);
            rect.SetSizeDelta(Vector2f(kTextWidth, kTextHeight));
            AddComponentByName(gameObject, "CanvasRenderer", nullptr);
            auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, vurdel::ClassOf<ScriptUI::Text_t>()));
            auto* text = static_cast<ScriptUI::Text_t*>(behaviour->GetInstance());
            ScriptUI::Text_set_font(text, fontObject);
            ScriptUI::Text_set_fontSize(text, 16);
            texts.push_back(text);
            for (int phase = 0; phase < 2; ++phase)
            {
                strings[phase][i] = vurdel::NewString(BenchLine(i, phase).c_str());
                // Alive for the whole run; the collector does not scan this struct.
                vurdel_gchandle_new(reinterpret_cast<VurdelObject*>(strings[phase][i]), false);
            }
        }
        // The settings the texts build, as the engine's generator takes them.
        const TextGenerationSettings_t script = ScriptUI::Text_BuildGenerationSettings(texts[0], Vector2_t{kTextWidth, kTextHeight});
        nativeSettings.fontSize = script.fontSize;
        nativeSettings.fontStyle = script.fontStyle;
        nativeSettings.richText = script.richText;
        nativeSettings.scaleFactor = script.scaleFactor;
        nativeSettings.lineSpacing = script.lineSpacing;
        nativeSettings.bestFitMinSize = script.resizeTextMinSize;
        nativeSettings.bestFitMaxSize = script.resizeTextMaxSize;
        nativeSettings.anchor = script.textAnchor;
        nativeSettings.extents = Vector2f(script.generationExtents.x, script.generationExtents.y);
        nativeSettings.pivot = Vector2f(script.pivot.x, script.pivot.y);
        Frame(0);
        Frame(1);
    }

    // One frame: every text takes the phase's string, then the canvas update.
    void Frame(int phase)
    {
        for (int i = 0; i < kTexts; ++i)
            ScriptUI::Text_set_text(texts[i], strings[phase][i]);
        KestuEngine::Canvas_ForceUpdateCanvases();
    }
};

TextRebuildBench& Bench()
{
    static TextRebuildBench bench;
    return bench;
}

void UI_Text200_Kestu(benchmark::State& state)
{
    TextRebuildBench& bench = Bench();
    int phase = 0;
    for (auto _ : state)
    {
        bench.Frame(phase);
        phase ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(UI_Text200_Kestu)->Name("UI/Text200/kestu");

void UI_Text200_Generator(benchmark::State& state)
{
    TextRebuildBench& bench = Bench();
    std::vector<core::string> lines[2];
    for (int phase = 0; phase < 2; ++phase)
        for (int i = 0; i < kTexts; ++i)
            lines[phase].emplace_back(BenchLine(i, phase).c_str(), kMemString);
    std::vector<TextRendering::TextGenerator> generators(kTexts);
    TextRendering::FontImpl* impl = &bench.font.font->GetImpl();
    int phase = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kTexts; ++i)
        {
            uint32_t errors = 0;
            generators[i].Populate(lines[phase][i], impl, bench.nativeSettings, errors);
            benchmark::DoNotOptimize(generators[i].vertices.data());
        }
        phase ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(UI_Text200_Generator)->Name("UI/Text200/generator");
}
