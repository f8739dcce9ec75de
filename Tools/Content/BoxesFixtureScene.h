#pragma once
#include <cstdint>
#include <string>

// Counts of boxes the boxes fixture takes.
constexpr int32_t kBoxesFixtureMinCount = 1;
constexpr int32_t kBoxesFixtureMaxCount = 100000;

// A level for measuring frames of many lit objects: count boxes (the
// built-in cube at half size, one "Box" each) in a square grid a unit
// apart on "Ground", a slab of the built-in cube at least 10 x 10 under
// them, all drawn through "Kestu/Lit" in the shadow fixture's albedo under
// one directional "Sun" from the shadow fixture's direction, with its soft
// shadows when shadows is set. "Main Camera" looks down at the grid from
// behind it, far enough back to see the whole slab. Needs the object
// model started; main thread. False with the reason in error.
bool WriteBoxesFixtureScene(const std::string& path, int32_t count, bool shadows, std::string& error);
