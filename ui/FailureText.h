// The user's words for a failure, shared by every toolkit layer: the one
// place that turns a failure into a message.
#pragma once

#include "FormDescription.h"
#include "kgm.h"

#include <string>
#include <string_view>

namespace ui {

// The toolkit failed to read a field's text (ReadText) or to set a label's
// (SetText), with the toolkit's own code for why. A field's failure is
// described as the clause its message puts after the field's caption
// ("impossibile leggere il testo del campo di testo “gradi1” (codice
// 5)."), a label's as a sentence ("Impossibile impostare il testo
// dell'etichetta “centimetri1” (codice 1400).").
calc::CalcFailure controlAccessFailure(int platformCode, ControlId control,
                                       calc::CalcFailure::Operation operation);

// What a message box shows: a headline naming the kind of failure, a blank
// line, then the failure's description, after the caption of its field where
// it has one ("VELOCITA' DEL PROIETTILE IN MT./SEC.: il campo è vuoto.").
std::u16string failureMessage(const calc::CalcFailure &failure);

// What is shown, in a box of its own, when the window cannot be made at all.
std::u16string_view windowFailureMessage();

// How grave a message is, which its icon shows: a failure of the command is
// a warning, since the user mends a field and goes on; a window that cannot
// be made is an error.
enum class Severity { Warning, Error };
inline constexpr Severity kFailureSeverity = Severity::Warning;
inline constexpr Severity kWindowFailureSeverity = Severity::Error;

} // namespace ui
