// The search rows of the content page: adding and removing rows, the AND/OR label, and a
// comparator that takes no value disabling its row's value field.
#include "app/ui/resources.h"
#include "content/fieldschema.h"
#include "content/searchrows.h"
#include "content/ui/contentpage.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace varo {

namespace {

constexpr int kRowStep = 23;

// The value button's picture: the inactive one in an inactive window, grey under a graphite or
// platinum appearance.
const QImage* valueButtonPicture(bool inactive, const QString& theme) {
    if (inactive) return comboboxpopupdisabled();
    if (theme.contains(QLatin1String("graphite"), Qt::CaseInsensitive) ||
        theme.contains(QLatin1String("platinum"), Qt::CaseInsensitive))
        return comboboxpopupgray();
    return comboboxpopup();
}

void shift(TableBrowser& w, QWidget* c, int dy, int grow = 0) {
    if (!c) return;
    QRect r = w.windowRect(c);
    r.translate(0, dy);
    r.setHeight(r.height() + grow);
    w.setWindowRect(c, r);
}

// The controls under the search rows follow them by one row's height.
void shiftBelowRows(TableBrowser& w, int dy) {
    for (QWidget* c : std::initializer_list<QWidget*>{w.RoundRectangle1, w.PushButton1, w.PushButton3, w.PushButton5,
                                                      w.Canvas43, w.ProgressWheel1, w.addparam(0)})
        shift(w, c, dy);
    shift(w, w.Contentlistbox, dy, -dy);
    shift(w, w.ScrollBar1, dy, -dy);
}

// A copy of row 0's control, for a new row: its parent, font and size.
template <typename T>
T* like(T* zero) {
    auto* e = new T(zero->parentWidget());
    e->setFont(zero->font());
    e->resize(zero->size());
    return e;
}

// Makes sure the arrays can make new rows; a maker the frame set itself is kept.
template <typename T, typename Setup>
T* newElement(ControlArray<T>& array, Setup setup) {
    if (T* e = array.create()) return e;
    array.setMaker([&array, setup] {
        T* e = like(array.first());
        setup(e);
        return e;
    });
    return array.create();
}

} // namespace

void ContentPage::addsearchrow() {
    if (isNoTable(w_.PopupMenu1->currentText())) {
        MsgBox(QStringLiteral("Please select a table first."), &w_);
        return;
    }
    const int t0 = w_.windowRect(w_.PopupMenu2(0)).top();
    shiftBelowRows(w_, kRowStep);
    const int k = ++w_.parameterub;
    const int top = t0 + kRowStep * k;
    auto place = [&](QWidget* c, QWidget* zero) {
        if (!c || !zero) return;
        QRect r = w_.windowRect(zero);
        r.moveTop(top);
        w_.setWindowRect(c, r);
        c->show();
    };
    QLabel* andor = newElement(w_.conjunction, [](QLabel* l) { l->setText(QStringLiteral("AND")); });
    if (andor) andor->setText(w_.conjunction(1) && w_.conjunction(1) != andor ? w_.conjunction(1)->text() : QStringLiteral("AND"));
    place(andor, w_.conjunction(0));
    QLineEdit* value = newElement(w_.EditField1, [](QLineEdit*) {});
    if (value) value->clear();
    place(value, w_.EditField1(0));
    QComboBox* fields = newElement(w_.PopupMenu2, [](QComboBox*) {});
    if (fields) {
        const QSignalBlocker quiet(fields);
        fields->clear();
        QComboBox* zero = w_.PopupMenu2(0);
        for (int i = 0; i < zero->count(); ++i) fields->addItem(zero->itemText(i), zero->itemData(i));
        fields->setCurrentIndex(-1);
    }
    place(fields, w_.PopupMenu2(0));
    QComboBox* comparators = newElement(w_.PopupMenu3, [](QComboBox* c) { c->addItems(comparatorItems()); });
    if (comparators) {
        if (comparators->count() == 0) comparators->addItems(comparatorItems());
        comparators->setCurrentIndex(0);
    }
    place(comparators, w_.PopupMenu3(0));
    place(newElement(w_.parampopup, [](Canvas* c) { c->setBackdrop(comboboxpopup()); }), w_.parampopup(0));
    place(newElement(w_.subtractparam, [](Canvas* c) { c->setBackdrop(subtractparameter()); }), w_.subtractparam(0));
    w_.update();
}

void ContentPage::removesearchrow(int i) {
    if (i <= 0) {
        if (QComboBox* f = w_.PopupMenu2(0)) f->setCurrentIndex(-1);
        if (QComboBox* c = w_.PopupMenu3(0)) c->setCurrentIndex(0);
        if (QLineEdit* v = w_.EditField1(0)) v->clear();
        if (Canvas* s = w_.subtractparam(0)) s->setBackdrop(subtractparameter());
        return;
    }
    if (i > w_.parameterub) return;
    w_.conjunction.close(i);
    w_.PopupMenu2.close(i);
    w_.PopupMenu3.close(i);
    w_.EditField1.close(i);
    w_.subtractparam.close(i);
    w_.parampopup.close(i);
    --w_.parameterub;
    for (int j = i; j <= w_.parameterub; ++j) {
        for (QWidget* c : std::initializer_list<QWidget*>{w_.conjunction(j), w_.PopupMenu2(j), w_.PopupMenu3(j),
                                                          w_.EditField1(j), w_.subtractparam(j), w_.parampopup(j)})
            shift(w_, c, -kRowStep);
    }
    shiftBelowRows(w_, -kRowStep);
    w_.update();
}

void ContentPage::clearallsearchrows() {
    for (int n = w_.parameterub; n >= 0; --n) removesearchrow(n);
}

void ContentPage::toggleconjunction(int row) {
    if (row != 1) return;
    const QString next = toggledConjunction(w_.conjunction(1)->text());
    for (int n = 1; n <= w_.parameterub; ++n)
        if (QLabel* l = w_.conjunction(n)) l->setText(next);
}

void ContentPage::bindSearchRows() {
    w_.addparam.bind([this](Canvas* add) {
        add->MouseDown = [this, add](int, int) {
            add->setBackdrop(addparameterdown());
            add->repaint();
            commitPendingRow();
            return true;
        };
        add->MouseUp = [this, add](int, int) {
            addsearchrow();
            add->setBackdrop(addparameter());
        };
    });
    w_.subtractparam.bind([this](Canvas* minus) {
        minus->MouseDown = [minus](int, int) {
            minus->setBackdrop(subtractparameterdown());
            minus->repaint();
            return true;
        };
        minus->MouseUp = [this, minus](int, int) {
            // The button closes with its row, so the row goes once its own release has ended.
            QPointer<Canvas> pressed(minus);
            QTimer::singleShot(0, this, [this, pressed] {
                if (pressed) removesearchrow(w_.subtractparam.indexOf(pressed));
            });
        };
    });
    w_.conjunction.bind([this](QLabel* l) { l->installEventFilter(this); });
    // A chosen field or comparator sends the typing into the row's value, its old text selected
    // so that typing replaces it; a comparator that takes no value disables the field instead.
    w_.PopupMenu2.bind([this](QComboBox* c) {
        QObject::connect(c, &QComboBox::currentIndexChanged, this, [this, c](int index) {
            if (index < 0) return;
            if (QLineEdit* v = w_.EditField1(w_.PopupMenu2.indexOf(c))) v->setFocus(Qt::OtherFocusReason);
        });
    });
    w_.PopupMenu3.bind([this](QComboBox* c) {
        QObject::connect(c, &QComboBox::currentTextChanged, this, [this, c](const QString& text) {
            const int row = w_.PopupMenu3.indexOf(c);
            const std::optional<Comparator> cmp = comparatorFromText(text);
            QLineEdit* v = w_.EditField1(row);
            if (!v) return;
            const bool usesValue = !cmp || comparatorUsesValue(*cmp);
            v->setEnabled(usesValue);
            if (usesValue) v->setFocus(Qt::OtherFocusReason);
        });
    });
    // Once a value is typed, Return searches; emptying the value again leaves it so.
    w_.EditField1.bind([this](QLineEdit* e) {
        e->installEventFilter(this);
        QObject::connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty()) w_.setdefaultbutton(w_.PushButton1);
        });
    });
    // The row-range fields take the focus on release, with their whole text selected.
    for (QLineEdit* e : {w_.EditField3, w_.EditField4}) {
        e->setFocusPolicy(Qt::TabFocus);  // a press must not place the cursor; the release focuses
        e->installEventFilter(this);
    }
    // The value buttons show the window's inactive look.
    w_.parampopup.bind([this](Canvas* button) {
        button->Paint = [this, button](QPainter& g) {
            const QImage* pic = valueButtonPicture(w_.iaminactive, QApplication::style()->name());
            if (pic && !pic->isNull()) g.drawImage(0, 0, *pic);
            (void)button;
        };
    });
    // A press on a field or comparator popup writes back a pending grid row first.
    w_.PopupMenu2.bind([this](QComboBox* c) { c->installEventFilter(this); });
    w_.PopupMenu3.bind([this](QComboBox* c) { c->installEventFilter(this); });
}

} // namespace varo
