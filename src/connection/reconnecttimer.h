#pragma once
#include <QString>
#include <QTimer>

namespace varo {

// The timer of a main window's reconnect dialogue: stage 0 when created, 1 while ssh's questions
// are answered, 2 once the password has been answered.
class ReConnectTimer : public QTimer {
    Q_OBJECT
public:
    using QTimer::QTimer;
    qint32 stage = 0;
    // Set, with the timer switched off, once the reconnect through the tunnel has succeeded.
    bool isTurnedOff = false;

    // The dialogue's own state: what ssh has said since the last answer, and whether a run is
    // under way or the user is deciding on a host key (no run starts meanwhile).
    QString pending;
    bool busy = false;
    bool answering = false;
};

} // namespace varo
