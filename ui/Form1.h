// VARDOSA's one window, Form1, in the toolkit layer this build uses.
#pragma once

#if defined(_WIN32)
#include "win32/Form1.h"
#else
#include "qt/Form1.h"
#endif
