#pragma once
// The drawn controls' access to the program's pictures.
//
// A control cannot draw a picture that is missing from the Resources folder. Rather than stop
// its paint there, it draws a plain stand-in, and the absence is reported once per picture for
// the whole run: as a nil-object error that reaches the application's report of unhandled
// errors. The error is raised from the event loop after the paint, never inside it, so the
// report cannot interrupt a paint or come back with every repaint.
#include <QImage>

namespace varo {

// Returns picture. When it is null, reports name's absence, the first time only.
const QImage* needPicture(const QImage* picture, const char* name);

} // namespace varo
