#pragma once
// The toolbar's connection indicator of a window whose connection runs through its SSH tunnel.
#include "app/ui/resources.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace varo {

inline void showTunnelConnected(TableBrowser& window) {
    window.ToolItem5->setText(QStringLiteral("SSH Connected"));
    if (const QImage* oval = greenOval()) window.ToolItem5->setIcon(QIcon(QPixmap::fromImage(*oval)));
}

} // namespace varo
