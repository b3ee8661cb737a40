/*
 * Converts the description to UTF-8 at construction, so the noexcept what() only returns a stored
 * pointer.
 */
#include "CalcFailure.h"

#include "utf.h"

namespace calc {

// m_what reads the member, since the parameter is already moved from; m_description must stay
// declared before m_what.
CalcFailure::CalcFailure(Kind kind, std::u16string description)
    : m_kind(kind), m_description(std::move(description)), m_what(utf::toUtf8(m_description))
{}

CalcFailure::CalcFailure(std::u16string description, int platformCode, Control control,
                         Operation operation)
    : m_kind(Kind::ControlAccess), m_description(std::move(description)),
      m_what(utf::toUtf8(m_description)), m_code(platformCode), m_control(control),
      m_operation(operation)
{}

} // namespace calc
