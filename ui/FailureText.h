// The user's words for a failure, shared by every toolkit layer: the one
// place that turns a failure into a message.
#pragma once

#include "FormDescription.h"
#include "kgm.h"

#include <optional>
#include <string>

namespace ui {

// The Qt layer's codes for a control it cannot reach (a ControlAccess
// failure's platform code); the Win32 layer gives GetLastError's.
enum class ControlError : int { NoSuchControl = 1, WrongKindOfControl = 2 };

// The toolkit failed to read a field's text (ReadText) or to set a label's
// (SetText): "Impossibile leggere il testo del campo di testo “gradi1” (codice 5)."
calc::CalcFailure controlAccessFailure(int platformCode, ControlId control,
                                       calc::CalcFailure::Operation operation);

// What a message box shows: a headline naming the kind of failure, a blank
// line, then the failure's description, after the caption of the field at
// fault where there is one ("VELOCITA' DEL PROIETTILE IN MT./SEC.: il campo
// è vuoto.").
std::u16string failureMessage(const calc::CalcFailure &failure,
                              std::optional<ControlId> field = std::nullopt);

} // namespace ui
