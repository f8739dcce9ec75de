#pragma once
#include <cstdint>
#include <vector>

struct ChartMap;

// The clean-up of a rendered meta-pass image (RGBA8, rows of 4 w bytes)
// before the kit samples it: dilation fills the empty texels (alpha 0)
// around the charts from their covered neighbours, halving averages 2 x 2
// blocks.

// One dilation pass from source into destination (both w x h). With a chart
// map only neighbours of the texel's own chart take part; the map must hold
// at least w x h values.
void DilateMetaImage(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const ChartMap* chartMap);
// In place: the w/2 x h/2 image of 2 x 2 averages (w and h even).
void HalveMetaImage(uint8_t* image, int32_t width, int32_t height);
// Whether the chart map covers a w x h image (no map: nothing to cover).
bool ChartMapCovers(const ChartMap* chartMap, int32_t width, int32_t height);
// The given dilation passes and halving steps over image into output,
// which receives (w >> halvings) x (h >> halvings) texels. False, with
// nothing written, when the chart map is smaller than the image.
bool PostProcessMetaImage(const uint8_t* image, int32_t width, int32_t height, int32_t dilations, int32_t halvings, const ChartMap* chartMap,
                          uint8_t* output);

// Bits of the meta pass's render flags.
enum MetaRenderFlags : uint32_t
{
    kMetaRenderAlbedo = 1,
    kMetaRenderRealtimeEmission = 2,
    kMetaRenderBakedEmission = 4,
    kMetaRenderStaticUVs = 8,
};
