#pragma once

// The real roots of a x^3 + b x^2 + c x + d, in double precision with the
// single-precision cut-offs of the particle curves: a below 1e-4 is a
// quadratic, b below 1e-5 then a line. A cubic's first root is its real (or
// largest real) root, the deflated quadratic's follow, + before -. Answers
// the count, 0 to 3.
int SolveCubic(float a, float b, float c, float d, float roots[3]);
