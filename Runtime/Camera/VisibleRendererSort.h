#pragma once

struct CullResults;
struct JobFence;

// The cull's sorting step: after the culling jobs (dependsOn), jobs walk
// the visible lists of every source, in at most 16 ranges of at least 500
// renderers, and keep the renderers whose game object handles
// "OnWillRenderObject" or whose type has visibility callbacks; a combine
// step compacts them, in visible-list order, into the results' entries.
// The results' sort fence covers it all. Main thread.
void ScheduleVisibleRendererSort(CullResults& results, const JobFence& dependsOn);

// After the sort fence: the per-type lists of the types with callbacks,
// leaving out renderers whose removal came during the cull. Main thread.
void BuildVisibleRenderersByType(CullResults& results);
