#pragma once
// The bug report window with its three screenshot wells, and the feature request window. Each
// sends one row to the feedback server on "Submit" and keeps everything the user wrote when the
// server cannot be reached or refuses the row.
#include <QImage>
#include <QLabel>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

namespace varo {

// The well a screenshot is dropped on: a 64 by 64 copy is shown, the whole picture kept as the
// Base64 text of a JPEG file for the report.
class screenshotwell : public QLabel {
    Q_OBJECT
public:
    explicit screenshotwell(int index, QWidget* parent = nullptr);

    int index() const { return index_; }
    QImage bugreppic;
    QByteArray picasbase64;

    // The longest side a picture keeps: a larger one is scaled down (its proportions kept)
    // before it is encoded, so that three of them fit in what a server accepts.
    static constexpr int kLongestSide = 2560;

    // Takes the picture of a drop: what a drag's data gives, in the order the well looks at it
    // (a picture first, else the first file). False when nothing was taken.
    bool IWell_DropObject(const QMimeData* data);
    // The same for a picture at hand.
    void takePicture(const QImage& picture);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int index_;
};

class bugreport : public QWidget {
    Q_OBJECT
public:
    // The open bug report window, or a new one (not yet shown).
    static bugreport* instance();
    static bugreport* existing();

    static constexpr const char* kHint = "Please include as much about the error as possible.";

    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QPlainTextEdit* EditField2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QPlainTextEdit* EditField3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QPlainTextEdit* EditField4 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Submit"
    QPushButton* PushButton2 = nullptr;  // "Cancel"
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* EditField5 = nullptr;
    QLabel* StaticText7 = nullptr;
    screenshotwell* IWell(int index) const;

    void EditField4_GotFocus();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bugreport();
    screenshotwell* wells_[3] = {};
};

class FeatureRequest : public QWidget {
    Q_OBJECT
public:
    static FeatureRequest* instance();
    static FeatureRequest* existing();

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Cancel"
    QPlainTextEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QPushButton* PushButton2 = nullptr;  // "Submit"
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();

private:
    FeatureRequest();
};

// The application's Feedback commands: the one window shown and brought to the front.
void _FeedbackFileBugReport_Action();
void _FeedbackFileFeatureRequest_Action();

} // namespace varo
