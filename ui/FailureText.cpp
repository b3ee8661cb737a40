/*
 * Words failures in Italian for the user. A control that could not be read or written becomes a
 * CalcFailure with a ready sentence, and failureMessage later sets a headline for the failure's
 * kind above its description. Both look controls up in the form's table, so names and captions
 * come from there.
 */
#include "FailureText.h"

#include "utf.h"

#include <array>
#include <string_view>

namespace ui {

using calc::CalcFailure;

namespace {

// Headlines by CalcFailure::Kind.
constexpr std::array<std::u16string_view, 3> kHeadlines = {
    u"Valore non valido: serve un numero.",
    u"Valore fuori intervallo: il numero supera i limiti del calcolo.",
    u"Errore interno: un controllo della finestra non \u00e8 accessibile.",
};

} // namespace

CalcFailure controlAccessFailure(int platformCode, ControlId control,
                                 CalcFailure::Operation operation)
{
    const ControlRow &c = row(control);
    // Whatever is not a text field is worded and classed as a label.
    const bool field = c.kind == ControlKind::TextField;
    std::u16string text = u"Impossibile ";
    text +=
        operation == CalcFailure::Operation::ReadText ? u"leggere il testo" : u"impostare il testo";
    text += field ? u" del campo di testo \u201c" : u" dell'etichetta \u201c";
    text += calc::utf::toUtf16(c.name) + u"\u201d (codice "
            + calc::utf::toUtf16(std::to_string(platformCode)) + u").";
    return CalcFailure(std::move(text), platformCode,
                       field ? CalcFailure::Control::TextField : CalcFailure::Control::Label,
                       operation);
}

std::u16string failureMessage(const CalcFailure &failure, std::optional<ControlId> field)
{
    // The kind indexes kHeadlines unchecked, so its enumerators and the headlines must keep the
    // same order and number.
    std::u16string text = std::u16string(kHeadlines[std::size_t(failure.kind())]) + u"\n\n";
    const std::optional<ControlId> caption = field ? row(*field).caption : std::nullopt;
    if (!caption)
        return text + failure.description();
    // The description then goes on the caption's sentence: "Il campo" becomes "il campo".
    std::u16string description = failure.description();
    // Only A to Z is lowered; an accented capital stays as it is, and an empty description is
    // never indexed.
    if (!description.empty() && description[0] >= u'A' && description[0] <= u'Z')
        description[0] = char16_t(description[0] - u'A' + u'a');
    return text + std::u16string(row(*caption).text) + u": " + description;
}

std::u16string_view windowFailureMessage()
{
    return u"Impossibile creare la finestra del programma.";
}

} // namespace ui
