#pragma once
// The program's windows as its settings see them: the File menu's "Don't Ding" tick, the
// frontmost window's place (written to the preferences file) and the message box. Every load and
// save of Prefsmodule in the program hands this in; a test hands in one of its own.
#include "app/prefsmodule.h"

namespace varo {

const PrefsHost& programPrefsHost();

} // namespace varo
