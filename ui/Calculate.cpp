#include "Calculate.h"

#include "kgm.h"

namespace ui {

namespace {

// The number in the field `name`; a failure to read or convert it leaves
// with the field attached, for the report to name and focus it.
float fieldNumber(FormControls &form, const char *name)
{
    try {
        return calc::parseNumber(form.readText(name));
    } catch (calc::CalcFailure &failure) {
        failure.setField(name);
        throw;
    }
}

} // namespace

void calculate(FormControls &form)
{
    // The velocity is read and converted before the weight field is read at all.
    const float velocity = fieldNumber(form, "gradi1");
    const float weight = fieldNumber(form, "centimetri2");
    const float energy = calc::computeKgm(velocity, weight);
    form.setText("centimetri1", calc::formatNumber(energy));
}

} // namespace ui
