// The program's identity as the desktop sees it: name, version, desktop entry.
#pragma once

namespace ui {

// Call once the QApplication exists.
void describeApplication();

} // namespace ui
