#pragma once
// Scripted control values for dialog tests: a check box or radio button,
// an edit's text, a combo box entry by index.
#include <string>

#include "runtime/script.h"

namespace host::testing {

inline ControlValue Check(int id, int state) { return {ControlValue::Kind::Check, id, std::to_string(state)}; }
inline ControlValue Text(int id, const std::string& text) { return {ControlValue::Kind::Text, id, text}; }
inline ControlValue Select(int id, int index) { return {ControlValue::Kind::Select, id, std::to_string(index)}; }

}  // namespace host::testing
