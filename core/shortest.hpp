#pragma once

#include <string>

namespace fornaval {

// The shortest text that reads back as the same double, in the form std::to_chars gives
// it with no format: plain decimals or an exponent, whichever is shorter (plain on a
// tie); "inf", "-inf", "nan", "-nan" for what is not finite. Written out here because
// not every C++ library of the platforms we build for has the double overload.
std::string shortestText(double x);

}  // namespace fornaval
