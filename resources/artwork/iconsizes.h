// The sizes of the desktop icon, in pixels: one image for each folder of the
// desktop themes (vardosa-SIZE.png, installed under hicolor/SIZExSIZE/apps).
// The one list of them: drawart draws them, the tests read them, and
// resources/CMakeLists.txt reads this line to install each image and to name
// it among what the art target makes. 32 is the program icon itself.
#pragma once

#include <array>

namespace art {

inline constexpr std::array kDesktopIconSizes = {16, 24, 32, 48, 64, 128, 256};

} // namespace art
