#pragma once

// Lane-wise factors that turn a cubic's a, b, c, d into the coefficients of
// its integral from the segment start, x (d + x (c + x (b + x a))), and of its
// double integral, x^2 (d + x (c + x (b + x a))).
inline constexpr float kIntegrateFactors[4] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f};
inline constexpr float kDoubleIntegrateFactors[4] = {1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f};
