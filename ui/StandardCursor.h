// The system's standard cursors, loaded once for the process.
#pragma once

#include "WinApi.h"

// The system's cursor of a standard identifier (IDC_ARROW, IDC_WAIT...), loaded once for the
// process: the system looks a shared cursor up by its module's file name at each load, under the
// loader's lock, which a library loading on another thread holds for all of its loading.
HCURSOR StandardCursor(LPCSTR Id);
