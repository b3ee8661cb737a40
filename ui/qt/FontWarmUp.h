// Start-up: the font configuration, loaded while the application connects to
// the display.
#pragma once

#include <thread>

namespace ui {

// On systems where Qt finds fonts through fontconfig, the first text a window
// lays out waits for fontconfig to parse its configuration files and map its
// caches, work that shares nothing with connecting to the display. Made before
// the QApplication, this starts that work on a second thread; Qt then finds
// the configuration loaded. fontconfig's loading is thread-safe: should Qt ask
// before the thread is done, it loads a configuration of its own and keeps
// whichever is ready first. Elsewhere it does nothing.
class FontWarmUp
{
public:
    FontWarmUp();

private:
    std::jthread m_thread; // joined when main returns
};

} // namespace ui
