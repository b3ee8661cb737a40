#include "FailureText.h"

#include "FormDescription.h"

namespace ui {

using calc::CalcFailure;

CalcFailure controlAccessFailure(int platformCode, CalcFailure::Control control,
                                 CalcFailure::Operation operation, std::string_view controlName)
{
    std::u16string text = u"Impossibile ";
    text += operation == CalcFailure::Operation::ReadText ? u"leggere il testo"
                                                          : u"impostare il testo";
    text += control == CalcFailure::Control::TextField ? u" del campo di testo \u201c"
                                                       : u" dell'etichetta \u201c";
    text.append(controlName.begin(), controlName.end()); // control names are ASCII
    text += u"\u201d (codice ";
    for (char c : std::to_string(platformCode))
        text += char16_t(c);
    text += u").";
    return CalcFailure(std::move(text), platformCode, control, operation);
}

std::u16string failureMessage(const CalcFailure &failure)
{
    std::u16string_view headline;
    switch (failure.kind()) {
    case CalcFailure::Kind::NotANumber:
        headline = u"Valore non valido: serve un numero.";
        break;
    case CalcFailure::Kind::Overflow:
        headline = u"Valore fuori intervallo: il numero supera i limiti del calcolo.";
        break;
    case CalcFailure::Kind::ControlAccess:
        headline = u"Errore interno: un controllo della finestra non \u00e8 accessibile.";
        break;
    }
    std::u16string text = std::u16string(headline) + u"\n\n";
    const Form &form = form1Description();
    const ControlRow *field = findControl(form.controls, failure.field());
    const ControlRow *caption =
        field && field->captionedBy ? findControl(form.controls, field->captionedBy) : nullptr;
    if (!caption)
        return text + failure.description();
    // The description then goes on the caption's sentence: "Il campo" becomes "il campo".
    std::u16string description = failure.description();
    if (!description.empty() && description[0] >= u'A' && description[0] <= u'Z')
        description[0] = char16_t(description[0] - u'A' + u'a');
    return text + tableText(caption->text) + u": " + description;
}

} // namespace ui
