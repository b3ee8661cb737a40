// The program's identity as the desktop sees it: name, version, desktop entry,
// and the language of the texts Qt itself draws.
#pragma once

class QTranslator;

namespace ui::qt {

// Call once the QApplication exists.
void describeApplication();

// Qt's own texts (a field's context menu, a message box's buttons) in Italian,
// as the rest of the window is, whatever the desktop's language: loads Qt's
// Italian catalogue into `translator` and puts it in force for as long as
// `translator` lives. False, after a warning, when the catalogue is not
// installed: Qt then speaks English.
bool installItalianTranslation(QTranslator &translator);

} // namespace ui::qt
