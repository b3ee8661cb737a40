#include "startup.h"

namespace ui {

void tuneStartup()
{
}

} // namespace ui
