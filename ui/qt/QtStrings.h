// The core speaks UTF-16 in standard strings, Qt in QString: the same code
// units, so crossing over copies them and converts nothing.
#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

namespace ui::qt {

inline QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

// A view of `text` that lives as long as `text` does, unchanged.
inline std::u16string_view toView(const QString &text)
{
    const QStringView view(text);
    return {view.utf16(), std::size_t(view.size())};
}

} // namespace ui::qt
