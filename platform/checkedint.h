#pragma once

#include "platform/errors.h"

#include <cmath>
#include <concepts>
#include <limits>

// Integer arithmetic that raises "Integer overflow" instead of wrapping.

template <std::integral T> T checkedAdd(T a, T b) {
    T result;
    if (__builtin_add_overflow(a, b, &result)) throw OverflowError();
    return result;
}

template <std::integral T> T checkedSub(T a, T b) {
    T result;
    if (__builtin_sub_overflow(a, b, &result)) throw OverflowError();
    return result;
}

template <std::integral T> T checkedMul(T a, T b) {
    T result;
    if (__builtin_mul_overflow(a, b, &result)) throw OverflowError();
    return result;
}

// Rounds half to even and raises "Range check error" when the result does
// not fit T (a NaN does not fit anything).
template <std::integral T> T roundedToInt(double value) {
    const double r = std::nearbyint(value); // the default rounding mode is half to even
    // The upper bound is max + 1, a power of two a double holds exactly: a
    // 64-bit max itself rounds up to it as a double and would let 2^63 in.
    const double beyondMax = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (!(r >= double(std::numeric_limits<T>::min()) && r < beyondMax)) throw RangeError();
    return static_cast<T>(r);
}
