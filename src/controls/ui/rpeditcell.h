#pragma once
#include <QLineEdit>
#include <QPointer>

namespace varo {

class popuplistbox;

// The in-place edit cell of a popuplistbox's text cells. The owner places it over the cell,
// fills and shows it, and writes its text back when it loses the focus; the edit cell itself
// only hands Tab, Return and Enter to its list and hides itself after Tab.
class rpeditcell : public QLineEdit {
    Q_OBJECT
public:
    explicit rpeditcell(QWidget* parent = nullptr);

    QPointer<popuplistbox> parentlistbox;
    qint32 parentrow = 0;
    qint32 parentcolumn = 0;

    // The key as a one-character text; true when consumed.
    bool Event_KeyDown(const QString& key);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace varo
