#include "Calculate.h"

#include "kgm.h"

namespace ui {

void calculate(FormControls &form)
{
    // The velocity is read and converted before the weight field is read at all.
    const float velocity = calc::parseNumber(form.readText("gradi1"));
    const float weight = calc::parseNumber(form.readText("centimetri2"));
    const float energy = calc::computeKgm(velocity, weight);
    form.setText("centimetri1", calc::formatNumber(energy));
}

} // namespace ui
