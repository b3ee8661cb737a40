/*
 * Starts FcInit on a second thread in builds with fontconfig; otherwise starts no thread.
 */
#include "FontWarmUp.h"

#if defined(VARDOSA_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace ui {

FontWarmUp::FontWarmUp()
{
#if defined(VARDOSA_HAVE_FONTCONFIG)
    m_thread = std::jthread([] { FcInit(); });
#endif
}

} // namespace ui
