/*
 * Implements the desktop side of Dialogs with Qt's own message boxes, item picker and non-native
 * file dialogs, plus the busy cursor. Every method here that runs a modal window, except
 * AskDataBlock, first creates the scoped ArrowCursor guard, which pushes an arrow override cursor
 * on top of any BusyCursor further up the call stack and pops it again on every return path. The
 * open and folder dialogs start in openFolder_, which SetOpenFolder fills, and the file and folder
 * answers come back empty when the user cancels.
 */
#include "ui/dialogs.hpp"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kavrin::ui {

namespace {

// A message box over a busy command still gets the arrow cursor.
class ArrowCursor {
public:
    // Qt keeps override cursors on a stack, so pushing here and popping in the destructor brings
    // back whatever cursor was active before, busy or not.
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the override cursor a second time, so copying is ruled out.
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};

}  // namespace

void DesktopDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    // Passes on to the overload with an icon, so both overloads show the same kind of box.
    ShowMessage(parent, text, MessageIcon::Information);
}

void DesktopDialogs::ShowMessage(QWidget* parent, const QString& text, MessageIcon icon)
{
    ArrowCursor arrow;
    // Maps the program's three icons onto Qt's: anything that is neither Error nor Warning is
    // shown as Information.
    const QMessageBox::Icon shown = icon == MessageIcon::Error     ? QMessageBox::Critical
                                    : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    // The caption is always the application title; the only button is OK.
    QMessageBox box(shown, QString::fromUtf8(ApplicationTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

int DesktopDialogs::AskDataBlock(QWidget* parent, const QStringList& blocks)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QString::fromUtf8(ApplicationTitle),
                                                 QStringLiteral("The file holds several structures. Open:"), blocks, 0,
                                                 false, &ok);
    // The chosen text is looked up in the list to get its position, counted from 0; a cancelled
    // dialog gives -1.
    return ok ? static_cast<int>(blocks.indexOf(chosen)) : -1;
}

QString DesktopDialogs::AskOpenFileName(QWidget* parent)
{
    ArrowCursor arrow;
    // Qt's own dialog rather than the desktop's: its filter list and
    // labels are the same on every desktop.
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("CIF files (*.cif)"));
    dialog.setDefaultSuffix(QStringLiteral("cif"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (!openFolder_.isEmpty()) dialog.setDirectory(openFolder_);
    // An accepted dialog that reports no selected file is treated like a cancel and gives an empty
    // path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString DesktopDialogs::AskFolder(QWidget* parent, const QString& title)
{
    ArrowCursor arrow;
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!openFolder_.isEmpty()) dialog.setDirectory(openFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

Dialogs::SaveAnswer DesktopDialogs::AskSaveFileName(QWidget* parent, const QString& defaultName,
                                                    const QStringList& filters, int preselected)
{
    ArrowCursor arrow;
    QFileDialog dialog(parent, QStringLiteral("Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // preselected counts from 1, like the entry returned below; a value outside 1..size leaves
    // Qt's default filter. With filters {"Text", "CSV"} and preselected 2, "CSV" is selected.
    if (preselected >= 1 && preselected <= filters.size()) dialog.selectNameFilter(filters.at(preselected - 1));
    dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The entry is the chosen filter's position plus one, so the second filter gives 2; a cancel
    // gives the default answer, an empty path with entry 0.
    return {dialog.selectedFiles().constFirst(), static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

int DesktopDialogs::ExecModal(QDialog& dialog)
{
    // The arrow cursor is held for as long as the dialog runs, and the dialog's result code is
    // passed back unchanged.
    ArrowCursor arrow;
    return dialog.exec();
}

BusyCursor::BusyCursor()
{
    // Paired with the pop in the destructor; an ArrowCursor created meanwhile stacks on top of
    // this and is removed first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace kavrin::ui
