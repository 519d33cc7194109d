#pragma once
// The plan of a turned or scaled copy of a picture, as TFormImage and its
// kin make: the matrix (a b / c d) maps a point's offset from the source's
// handle (hx, hy) to its offset from the copy's handle. The copy covers the
// whole pixels that the moved picture touches, and each of its pixels takes
// the source point under its centre. T is the precision of the arithmetic,
// which decides the pixels.
#include <algorithm>
#include <cmath>

template <class T>
struct AffineCopy {
    T inverse[4] = {};
    T hx = 0, hy = 0;
    // The copy's box about its handle, on whole pixels.
    T left = 0, top = 0, right = 0, bottom = 0;

    T width() const { return right - left; }
    T height() const { return bottom - top; }
    // The copy's handle.
    int handleX() const { return static_cast<int>(-left); }
    int handleY() const { return static_cast<int>(-top); }

    // The source point under the centre of the copy's pixel (x, y).
    void source(int x, int y, T* sx, T* sy) const {
        const T px = left + x + T(0.5), py = top + y + T(0.5);
        *sx = inverse[0] * px + inverse[1] * py + hx;
        *sy = inverse[2] * px + inverse[3] * py + hy;
    }
};

// The plan for a w x h source; false when the matrix has no inverse.
template <class T>
bool planAffineCopy(T a, T b, T c, T d, T w, T h, T hx, T hy, AffineCopy<T>* plan) {
    const T det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return false;
    plan->inverse[0] = d / det, plan->inverse[1] = -b / det;
    plan->inverse[2] = -c / det, plan->inverse[3] = a / det;
    plan->hx = hx, plan->hy = hy;
    const T xs[4] = {-hx, w - hx, -hx, w - hx};
    const T ys[4] = {-hy, -hy, h - hy, h - hy};
    T minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const T x = a * xs[i] + b * ys[i], y = c * xs[i] + d * ys[i];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    plan->left = std::floor(minX), plan->top = std::floor(minY);
    plan->right = std::ceil(maxX), plan->bottom = std::ceil(maxY);
    return true;
}
