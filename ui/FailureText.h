// The user's words for a failure, shared by every toolkit layer.
#pragma once

#include "kgm.h"

#include <string>
#include <string_view>

namespace ui {

// The Qt layer's codes for a control it cannot reach (a ControlAccess
// failure's platform code); the Win32 layer gives GetLastError's.
enum class ControlError : int { NoSuchControl = 1, WrongKindOfControl = 2 };

// "Impossibile leggere il testo del campo di testo “gradi1” (codice 5)."
calc::CalcFailure controlAccessFailure(int platformCode, calc::CalcFailure::Control control,
                                       calc::CalcFailure::Operation operation,
                                       std::string_view controlName);

// What a message box shows: a headline naming the kind of failure, a blank
// line, then the failure's description, after the caption of the field it
// is about ("VELOCITA' DEL PROIETTILE IN MT./SEC.: il campo è vuoto.").
std::u16string failureMessage(const calc::CalcFailure &failure);

} // namespace ui
