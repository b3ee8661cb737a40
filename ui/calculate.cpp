#include "calculate.h"

#include "Toolkit.h"
#include "kgm.h"

namespace ui {

void calculate(QWidget &form)
{
    // The velocity is read and converted before the weight field is read at all.
    const float velocity = calc::parseNumber(readText(form, "gradi1"));
    const float weight = calc::parseNumber(readText(form, "centimetri2"));
    const float energy = calc::computeKgm(velocity, weight);
    setText(form, "centimetri1", calc::formatNumber(energy));
}

} // namespace ui
