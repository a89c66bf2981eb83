#pragma once
// The pad an aperture macro stands for: its primitives evaluated with the
// parameters of the "ADD" block that binds it.
#include <string_view>
#include <vector>

namespace tessellan {

struct MacroShape {
    enum Result { Made, Approximated, TooFewFields };
    Result result = TooFewFields;
    int shape = 0;         // host pad shape code
    double size = 0;       // in the file's units
    double length = 0;
    double angleDegrees = 0;
};

// Evaluates the primitives (each ending with "*"; "$n=expression" sets a
// variable, primitive 0 is a comment). A lone circle or centre-line
// rectangle is made as it is; anything else becomes a rectangle of the
// macro's bounding size (Approximated). Arithmetic that fails (a bad
// expression, a nesting too deep) counts as missing fields.
MacroShape EvaluateMacro(std::string_view body, const std::vector<double>& parameters);

}  // namespace tessellan
