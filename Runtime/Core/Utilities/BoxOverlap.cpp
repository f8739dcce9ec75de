/*
 * Tests a flat array of boxes, six floats each, one by one against the four stored boxes and stops
 * at the first pair that overlaps on all three axes.
 */
#include "Runtime/Core/Utilities/BoxOverlap.h"

#include <cmath>

bool AnyBoxOverlapsFour(const FourBoxes& four, const float* boxes, size_t count)
{
    for (size_t b = 0; b < count; ++b)
    {
        const float* box = boxes + b * 6;
        for (int i = 0; i < 4; ++i)
        {
            if (std::fabs(box[0] - four.centerX[i]) <= box[3] + four.extentX[i] &&
                std::fabs(box[1] - four.centerY[i]) <= box[4] + four.extentY[i] &&
                std::fabs(box[2] - four.centerZ[i]) <= box[5] + four.extentZ[i])
                return true;
        }
    }
    return false;
}
