/*
 * Builds the text input dialog as a sheet, kept in a slot of its own, apart from the ordinary
 * input dialog's.
 */
#include "controls/ui/inputsheetmodal.h"

namespace varo {

namespace {
QPointer<OneQuestionDialog> sheetSlot;
}

InputSheetModal::InputSheetModal() {
    // Replaces the application-wide modality set by the base constructor; without a parent, window
    // modality would have no window to block.
    if (parentWidget()) setWindowModality(Qt::WindowModal);
}

InputSheetModal* InputSheetModal::instance() {
    return sharedDialog<InputSheetModal>(sheetSlot, [] {
        auto* dialog = new InputSheetModal();
        dialog->setObjectName(QStringLiteral("InputSheetModal"));
        dialog->setInstanceSlot(&sheetSlot);
        return dialog;
    });
}

} // namespace varo
