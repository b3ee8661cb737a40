// The window's menus and a screen reader: one opened from the keyboard
// starts on an item, so that the reader says where the user is and Enter
// chooses it, and once any has closed the reader hears where the focus is.
#pragma once

#include "Form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QList>
#include <QMenu>

#include <vector>

namespace ui::qt {

// Highlights the item the core names (keyboardMenuHighlight) as `menu` shows.
inline void highlightWhenShown(QMenu &menu)
{
    QList<QAction *> items;
    std::vector<bool> enabled;
    for (QAction *action : menu.actions())
        if (!action->isSeparator() && action->isVisible()) {
            items.append(action);
            enabled.push_back(action->isEnabled());
        }
    const std::optional<std::size_t> first = keyboardMenuHighlight(enabled);
    if (!first)
        return;
    QAction *item = items[qsizetype(*first)];
    QObject::connect(
        &menu, &QMenu::aboutToShow, item, [&menu, item] { menu.setActiveAction(item); },
        Qt::SingleShotConnection);
}

// A popup menu takes no focus from the control that has it, and Qt tells a
// screen reader nothing when it closes: the reader would stay on the menu's
// item, and take the item as already said when the menu opens again.
inline void tellFocusAfterMenu()
{
    if (QWidget *focused = QApplication::focusWidget()) {
        QAccessibleEvent back(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&back);
    }
}

// Tells the focus once `menu` has gone.
inline void tellFocusWhenClosed(QMenu &menu)
{
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, tellFocusAfterMenu, Qt::QueuedConnection);
}

} // namespace ui::qt
