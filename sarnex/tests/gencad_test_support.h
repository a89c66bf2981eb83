#pragma once
// Test helpers: run the GenCAD writer into memory and pick the written text apart.
#include <functional>
#include <string>
#include <vector>

#include "export_gencad.h"

namespace gencadtest {

// The file written for the design with the settings as `adjust` leaves
// them (defaults otherwise); the run must complete and the file pass the
// structural check.
std::string Write(CDesign& design, const std::function<void(sarnex::GencadSettings&)>& adjust = {});

// Runs the structural check (gencad_check.h) and reports each problem as a failure.
void ExpectSound(const std::string& text);

// The lines of the text (without line ends).
std::vector<std::string> Lines(const std::string& text);

// The lines between "$NAME" and "$ENDNAME" (NAME without the dollar sign),
// empty lines left out.
std::vector<std::string> Section(const std::string& text, const std::string& name);

// The lines of a section that begin with the keyword.
std::vector<std::string> LinesOf(const std::string& text, const std::string& section, const std::string& keyword);

// Compares the text with the golden file of that name in tests/golden.
// With GENCAD_UPDATE_GOLDEN set the file is written from the text instead.
void ExpectGolden(const std::string& name, const std::string& text);

}  // namespace gencadtest
