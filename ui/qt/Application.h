// The program's identity as the desktop sees it: name, version, desktop entry,
// and the language of the texts Qt itself draws.
#pragma once

namespace ui {

// Call once the QApplication exists.
void describeApplication();

// Qt's own texts (a field's context menu, a message box's buttons) in Italian,
// as the rest of the window is, whatever the desktop's language. Call once the
// QApplication exists; calling again changes nothing. False, after a warning,
// when Qt's Italian catalogue is not installed: Qt then speaks English.
bool loadItalianTranslation();

} // namespace ui
