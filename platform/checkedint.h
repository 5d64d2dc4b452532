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
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        throw RangeError();
    return static_cast<T>(r);
}
