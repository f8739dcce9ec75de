#pragma once
#include <cstddef>

class Matrix4x4f;

// Hand-vectorised 4 x 4 matrix kernels (column-major, column 3 the
// translation). Products accumulate out.col[j] = a.col0 * b.col[j].x +
// a.col1 * b.col[j].y + a.col2 * b.col[j].z + a.col3 * b.col[j].w in that
// order. Every kernel reads all it needs before it writes, so an output may
// be one of the inputs. Pure; any thread.

// 64 bytes from src to dst.
void CopyMatrix(const float* src, float* dst);
void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = a[i] * b[i]; count must be at least 1.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = (base * a[i]) * b[i]; count at least 1; never reads past a[count - 1].
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
