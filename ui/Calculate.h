// The command behind CALCOLA.
#pragma once

#include "FormControls.h"

namespace ui {

// Reads velocity (gradi1) and weight (centimetri2), computes the energy and
// shows it in centimetri1. Stops at the first failure and throws it as a
// calc::CalcFailure; the result display is written only on success.
void calculate(FormControls &form);

} // namespace ui
