#include "platform/ui/interfacelook.h"

#include <QApplication>
#include <QPainter>
#include <QEvent>
#include <QPalette>
#include <QSizeGrip>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Every program with windows, the tests' included, must draw in the same families, or a layout
// that fits in one would be judged by another. The linker is told to keep this object (see the
// platform's CMakeLists), so the start-up function below is never dropped from a static link.
extern "C" const int varo_interface_look_linked = 1;

namespace varo {

QString systemFontFamily() { return QStringLiteral("Liberation Sans"); }

QString tahomaStandInFamily() { return QStringLiteral("DejaVu Sans Condensed"); }

QFont systemFont(int pixels, bool bold) {
    QFont f(systemFontFamily());
    f.setPixelSize(pixels > 0 ? pixels : systemFontStandardPixels);
    f.setBold(bold);
    return f;
}

QFont listHeadingFont(const QFont& rowFont) {
    QFont f = rowFont;
    if (f.pixelSize() > 1) f.setPixelSize(f.pixelSize() - 1);
    return f;
}

double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void applyInterfaceLook() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;  // no windows here
    QFont::insertSubstitution(QStringLiteral("Tahoma"), tahomaStandInFamily());
    QFont::insertSubstitution(QStringLiteral("system"), systemFontFamily());
    QApplication::setFont(systemFont(systemFontStandardPixels));
    QPalette palette = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor::fromRgb(kSelectionFill));
        palette.setColor(group, QPalette::HighlightedText, QColor::fromRgb(kSelectionText));
    }
    QApplication::setPalette(palette);
}

void paintSheetEdge(QWidget& sheet) {
    QPainter g(&sheet);
    g.setPen(QColor(132, 132, 132));
    g.drawRect(sheet.rect().adjusted(0, 0, -1, -1));
}

namespace {

class SheetEdge final : public QObject {
public:
    SheetEdge(QWidget& sheet, bool resizable) : QObject(&sheet), sheet_(sheet) {
        if (resizable) grip_ = new QSizeGrip(&sheet);
        sheet.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &sheet_) return false;
        // The sheet's own paint handler draws nothing, so the edge may be drawn before it runs.
        if (event->type() == QEvent::Paint) paintSheetEdge(sheet_);
        if (event->type() == QEvent::Resize && grip_) {
            const QSize size = grip_->sizeHint();
            grip_->setGeometry(sheet_.width() - size.width(), sheet_.height() - size.height(), size.width(),
                               size.height());
            grip_->raise();
        }
        return false;
    }

private:
    QWidget& sheet_;
    QSizeGrip* grip_ = nullptr;
};

} // namespace

void drawAsSheet(QWidget& sheet, bool resizable) { new SheetEdge(sheet, resizable); }

} // namespace varo

static void startInterfaceLook() { varo::applyInterfaceLook(); }
Q_COREAPP_STARTUP_FUNCTION(startInterfaceLook)
