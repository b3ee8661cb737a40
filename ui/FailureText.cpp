/*
 * Builds the Italian texts shown when a read, a write or a calculation fails. A toolkit layer
 * words its own error code with controlAccessFailure, the code that was reading attaches the
 * field's name, and failureMessage then joins headline, caption and description. A field's
 * description starts in lower case because the caption and a colon go before it.
 */
#include "FailureText.h"

#include "utf.h"

#include <array>
#include <optional>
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

// The text of the caption of the field named `name`; none for a failure of
// no field.
std::optional<std::u16string_view> captionOf(std::string_view name)
{
    // A name that matches no control, or one without a caption, ends in nullopt, and the message
    // then has no prefix.
    for (const ControlRow &c : form1Description().controls)
        if (c.caption && name == c.name)
            return row(*c.caption).text;
    return std::nullopt;
}

} // namespace

CalcFailure controlAccessFailure(int platformCode, ControlId control,
                                 CalcFailure::Operation operation)
{
    const ControlRow &c = row(control);
    // Any control that is not a text field takes the label wording.
    const bool field = c.kind == ControlKind::TextField;
    // A field's failure is told after the field's caption, as calc's are.
    std::u16string text = field ? u"impossibile " : u"Impossibile ";
    text +=
        operation == CalcFailure::Operation::ReadText ? u"leggere il testo" : u"impostare il testo";
    text += field ? u" del campo di testo \u201c" : u" dell'etichetta \u201c";
    text += calc::utf::toUtf16(c.name) + u"\u201d (codice "
            + calc::utf::toUtf16(std::to_string(platformCode)) + u").";
    return CalcFailure(std::move(text), platformCode,
                       field ? CalcFailure::Control::TextField : CalcFailure::Control::Label,
                       operation);
}

std::u16string failureMessage(const CalcFailure &failure)
{
    // The kind is used directly as an index, so kHeadlines must keep the order of the enumerators.
    std::u16string text = std::u16string(kHeadlines[std::size_t(failure.kind())]) + u"\n\n";
    if (const std::optional<std::u16string_view> caption = captionOf(failure.field()))
        text += std::u16string(*caption) + u": ";
    return text + failure.description();
}

std::u16string_view windowFailureMessage()
{
    return u"Impossibile creare la finestra del programma.";
}

} // namespace ui
