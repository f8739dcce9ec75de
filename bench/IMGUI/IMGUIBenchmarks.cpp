/*
 * Measures two costs of the immediate-mode GUI, each paired with a hand-written floor. The
 * empty-frame pair runs a GUIManager with nothing to draw and then just the event copy. The
 * nested-clip pair sends the same rects and the same mouse point through the clip stack and
 * through plain rectangle arithmetic. Benchmarks that use the real GUI code hold a GUIStates for
 * their whole run, since it creates and destroys the state that code works on.
 */
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/IMGUI/Module/GUIManager.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "bench/Support/BenchObjectModel.h"

// The immediate-mode GUI's per-frame cost where the game draws no GUI: one
// queued-event pass and one repaint with no behaviour, against copying the
// repaint's template event (the least a repaint does); and a group of four
// nested clips pushed and popped in one GUI call, against cutting the same
// four rects by hand with the mouse test.

namespace
{
constexpr int kDepth = 4;
const Rectf kNested[kDepth] = {Rectf(10, 10, 300, 200), Rectf(20, 15, 250, 150), Rectf(-10, 5, 100, 80), Rectf(30, 30, 60, 60)};

// Ties the GUI state to a scope. The object model is started before the states are created, and a
// benchmark declares this first so that it is destroyed after the manager or clip that follows it.
struct GUIStates
{
    GUIStates()
    {
        StartBenchObjectModel();
        CreateGUIStates();
    }
    ~GUIStates() { DestroyGUIStates(); }
};

void IMGUI_EmptyFrame_GUIManager(benchmark::State& state)
{
    GUIStates states;
    GUIManager manager;
    for (auto _ : state)
    {
        manager.SendQueuedEvents();
        manager.RepaintDisplay(0);
    }
}
BENCHMARK(IMGUI_EmptyFrame_GUIManager)->Name("IMGUI/EmptyFrame/GUIManager");

void IMGUI_EmptyFrame_EventCopy(benchmark::State& state)
{
    const InputEvent last(0);
    for (auto _ : state)
    {
        InputEvent repaint(last);
        repaint.type = kEventRepaint;
        benchmark::DoNotOptimize(repaint);
    }
}
BENCHMARK(IMGUI_EmptyFrame_EventCopy)->Name("IMGUI/EmptyFrame/EventCopy");

void IMGUI_NestedClips_GUIClipState(benchmark::State& state)
{
    GUIStates states;
    GUIClipState clip;
    InputEvent event(0);
    event.type = kEventMouseDown;
    event.mousePosition = Vector2f(70, 60);
    for (auto _ : state)
    {
        BeginGUIClips(clip, event);
        for (const Rectf& rect : kNested)
        {
            Vector2f scroll(0, 0);
            PushGUIClip(clip, event, rect, scroll, Vector2f(0, 0), false);
        }
        benchmark::DoNotOptimize(clip.mouseInsideClip);
        // One pop for each push, so the clips are balanced again before EndGUIClips and the next
        // iteration starts from the same depth.
        for (int i = 0; i < kDepth; ++i)
            PopGUIClip(clip, event);
        EndGUIClips(clip, event);
    }
}
BENCHMARK(IMGUI_NestedClips_GUIClipState)->Name("IMGUI/NestedClips/GUIClipState");

void IMGUI_NestedClips_RectIntersection(benchmark::State& state)
{
    const Vector2f mouse(70, 60);
    for (auto _ : state)
    {
        // Element 0 is a root large enough to cut nothing, and each later element is cut against
        // the one before. The four results are (10, 10, 300, 200), (30, 25, 250, 150), (30, 30,
        // 90, 80) and (60, 60, 60, 50).
        Rectf cut[kDepth + 1] = {Rectf(0, 0, 10000, 10000)};
        bool inside = false;
        for (int i = 0; i < kDepth; ++i)
        {
            const Rectf& parent = cut[i];
            const float left = std::max(parent.x + kNested[i].x, parent.x);
            const float top = std::max(parent.y + kNested[i].y, parent.y);
            // The outer max keeps the width from going negative: a child wholly to the right of
            // its parent gets right equal to left, so a width of 0. The next line does the same
            // for the height.
            const float right = std::max(std::min(parent.x + kNested[i].x + kNested[i].width, parent.x + parent.width), left);
            const float bottom = std::max(std::min(parent.y + kNested[i].y + kNested[i].height, parent.y + parent.height), top);
            cut[i + 1] = Rectf(left, top, right - left, bottom - top);
            inside = cut[i + 1].Contains(mouse.x, mouse.y);
        }
        benchmark::DoNotOptimize(cut);
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(IMGUI_NestedClips_RectIntersection)->Name("IMGUI/NestedClips/RectIntersection");
}
