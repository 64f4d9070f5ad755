#pragma once
#include <QTimer>

namespace varo {

// The timer of a main window's reconnect dialogue: stage 0 when created, 1 while ssh's questions
// are answered, 2 once the password has been answered.
class ReConnectTimer : public QTimer {
    Q_OBJECT
public:
    using QTimer::QTimer;
    qint32 stage = 0;
};

} // namespace varo
