// Settings for a quick start, made before the QApplication exists. The
// start-up benchmark's floor program makes the same, so that it compares
// like with like.
#pragma once

namespace ui {

void tuneStartup();

} // namespace ui
