/*
 * Two process-wide plain counters back the calls: begin deepens the nesting, and a matched commit
 * undoes one level and is counted, inner ones included.
 */
#include "PlatformLayer/QuartzCore/CATransaction.h"

namespace
{
int32_t s_Depth = 0;
uint64_t s_Commits = 0;
} // namespace

void CATransaction::begin()
{
    ++s_Depth;
}

void CATransaction::commit()
{
    if (s_Depth == 0)
        return;
    --s_Depth;
    ++s_Commits;
}

int32_t CATransaction::depth()
{
    return s_Depth;
}

uint64_t CATransaction::commitCount()
{
    return s_Commits;
}
