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
    for (QWidget* c : std::initializer_list<QWidget*>{ContentPage::in(w).RoundRectangle1(), ContentPage::in(w).PushButton1(), ContentPage::in(w).PushButton3(), ContentPage::in(w).PushButton5(),
                                                      ContentPage::in(w).Canvas43(), ContentPage::in(w).ProgressWheel1(), ContentPage::in(w).addparam()(0)})
        shift(w, c, dy);
    shift(w, ContentPage::in(w).Contentlistbox(), dy, -dy);
    shift(w, ContentPage::in(w).ScrollBar1(), dy, -dy);
}

// Row 0's field popup shows its placeholder while no table gives it fields; with fields, no field
// is chosen.
void clearFieldChoice(QComboBox* fields) {
    if (!fields) return;
    const bool placeholderOnly = fields->count() == 1 && fields->itemText(0) == kNoField;
    const QSignalBlocker quiet(fields);  // nothing was chosen: the value field keeps its focus
    fields->setCurrentIndex(placeholderOnly ? 0 : -1);
}

// The items of a popup as another shows them, its separator lines included.
void copyItems(const QComboBox* from, QComboBox* to) {
    to->clear();
    for (int i = 0; i < from->count(); ++i) {
        if (from->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
            to->insertSeparator(to->count());
        else
            to->addItem(from->itemText(i), from->itemData(i));
    }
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
    if (isNoTable(PopupMenu1_->currentText())) {
        MsgBox(QStringLiteral("Please select a table first."), &w_);
        return;
    }
    const int t0 = w_.windowRect(PopupMenu2_(0)).top();
    shiftBelowRows(w_, kRowStep);
    const int k = ++parameterub_;
    const int top = t0 + kRowStep * k;
    auto place = [&](QWidget* c, QWidget* zero) {
        if (!c || !zero) return;
        QRect r = w_.windowRect(zero);
        r.moveTop(top);
        w_.setWindowRect(c, r);
        c->show();
    };
    QLabel* andor = newElement(conjunction_, [](QLabel* l) {
        l->setTextFormat(Qt::PlainText);
        l->setText(QStringLiteral("AND"));
    });
    if (andor) andor->setText(conjunction_(1) && conjunction_(1) != andor ? conjunction_(1)->text() : QStringLiteral("AND"));
    place(andor, conjunction_(0));
    QLineEdit* value = newElement(EditField1_, [](QLineEdit*) {});
    if (value) value->clear();
    place(value, EditField1_(0));
    QComboBox* fields = newElement(PopupMenu2_, [](QComboBox*) {});
    if (fields) {
        const QSignalBlocker quiet(fields);
        copyItems(PopupMenu2_(0), fields);
        fields->setCurrentIndex(-1);
    }
    place(fields, PopupMenu2_(0));
    // The comparators as row 0 shows them: "-" is a separator line there, not an item.
    QComboBox* comparators = newElement(PopupMenu3_, [](QComboBox*) {});
    if (comparators) {
        copyItems(PopupMenu3_(0), comparators);
        comparators->setCurrentIndex(0);
    }
    place(comparators, PopupMenu3_(0));
    place(newElement(parampopup_, [](Canvas* c) { c->setBackdrop(comboboxpopup()); }), parampopup_(0));
    place(newElement(subtractparam_, [](Canvas* c) { c->setBackdrop(subtractparameter()); }), subtractparam_(0));
    w_.update();
}

void ContentPage::removesearchrow(int i) {
    if (i <= 0) {
        clearFieldChoice(PopupMenu2_(0));
        if (QComboBox* c = PopupMenu3_(0)) c->setCurrentIndex(0);
        if (QLineEdit* v = EditField1_(0)) v->clear();
        if (Canvas* s = subtractparam_(0)) s->setBackdrop(subtractparameter());
        return;
    }
    if (i > parameterub_) return;
    conjunction_.close(i);
    PopupMenu2_.close(i);
    PopupMenu3_.close(i);
    EditField1_.close(i);
    subtractparam_.close(i);
    parampopup_.close(i);
    --parameterub_;
    for (int j = i; j <= parameterub_; ++j) {
        for (QWidget* c : std::initializer_list<QWidget*>{conjunction_(j), PopupMenu2_(j), PopupMenu3_(j),
                                                          EditField1_(j), subtractparam_(j), parampopup_(j)})
            shift(w_, c, -kRowStep);
    }
    shiftBelowRows(w_, -kRowStep);
    w_.update();
}

void ContentPage::clearallsearchrows() {
    for (int n = parameterub_; n >= 0; --n) removesearchrow(n);
}

void ContentPage::toggleconjunction(int row) {
    if (row != 1) return;
    const QString next = toggledConjunction(conjunction_(1)->text());
    for (int n = 1; n <= parameterub_; ++n)
        if (QLabel* l = conjunction_(n)) l->setText(next);
}

void ContentPage::bindSearchRows() {
    addparam_.bind([this](Canvas* add) {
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
    subtractparam_.bind([this](Canvas* minus) {
        minus->MouseDown = [minus](int, int) {
            minus->setBackdrop(subtractparameterdown());
            minus->repaint();
            return true;
        };
        minus->MouseUp = [this, minus](int, int) {
            // The button closes with its row, so the row goes once its own release has ended.
            QPointer<Canvas> pressed(minus);
            QTimer::singleShot(0, this, [this, pressed] {
                if (pressed) removesearchrow(subtractparam_.indexOf(pressed));
            });
        };
    });
    conjunction_.bind([this](QLabel* l) { l->installEventFilter(this); });
    // A chosen field or comparator sends the typing into the row's value, its old text selected
    // so that typing replaces it; a comparator that takes no value disables the field instead.
    PopupMenu2_.bind([this](QComboBox* c) {
        QObject::connect(c, &QComboBox::currentIndexChanged, this, [this, c](int index) {
            if (index < 0) return;
            if (QLineEdit* v = EditField1_(PopupMenu2_.indexOf(c))) v->setFocus(Qt::OtherFocusReason);
        });
    });
    PopupMenu3_.bind([this](QComboBox* c) {
        QObject::connect(c, &QComboBox::currentTextChanged, this, [this, c](const QString& text) {
            const int row = PopupMenu3_.indexOf(c);
            const std::optional<Comparator> cmp = comparatorFromText(text);
            QLineEdit* v = EditField1_(row);
            if (!v) return;
            const bool usesValue = !cmp || comparatorUsesValue(*cmp);
            v->setEnabled(usesValue);
            if (usesValue) v->setFocus(Qt::OtherFocusReason);
        });
    });
    // Once a value is typed, Return searches; emptying the value again leaves it so.
    EditField1_.bind([this](QLineEdit* e) {
        e->installEventFilter(this);
        QObject::connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty()) w_.setdefaultbutton(PushButton1_);
        });
    });
    // The row-range fields take the focus on release, with their whole text selected.
    for (QLineEdit* e : {EditField3_, EditField4_}) {
        e->setFocusPolicy(Qt::TabFocus);  // a press must not place the cursor; the release focuses
        e->installEventFilter(this);
    }
    // The value buttons show the window's inactive look.
    parampopup_.bind([this](Canvas* button) {
        button->Paint = [this, button](QPainter& g) {
            const QImage* pic = valueButtonPicture(w_.iaminactive, QApplication::style()->name());
            if (pic && !pic->isNull()) g.drawImage(0, 0, *pic);
            (void)button;
        };
    });
    // A press on a field or comparator popup writes back a pending grid row first.
    PopupMenu2_.bind([this](QComboBox* c) { c->installEventFilter(this); });
    PopupMenu3_.bind([this](QComboBox* c) { c->installEventFilter(this); });
}

} // namespace varo
