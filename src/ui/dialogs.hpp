// The desktop services the main window asks for: file dialogs, message
// boxes and modal windows. The window talks to them through Dialogs, so the
// tests can answer in their place and record what would have been shown.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "model/version.hpp"

class QWidget;

namespace kavrin::ui {

// The application's title: the caption of every message box, and of the
// main window after the name of the file shown.
inline constexpr char ApplicationTitle[] = "Kavrin " KAVRIN_VERSION_TEXT;

// The icon of a message box: what was done, something to look at, or why a
// command ended.
enum class MessageIcon { Information, Warning, Error };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box with the text and an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The same with its icon; by default the icon is not shown.
    virtual void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon)
    {
        (void)icon;
        ShowMessage(parent, text);
    }
    // The CIF file chosen to open; empty when the user cancelled.
    virtual QString AskOpenFileName(QWidget* parent) = 0;
    // A folder to write into; empty when the user cancelled.
    virtual QString AskFolder(QWidget* parent, const QString& title)
    {
        (void)parent;
        (void)title;
        return {};
    }
    // The folder the next open dialog starts in.
    virtual void SetOpenFolder(const QString& folder) { (void)folder; }

    // The data block to open from a file holding several structures: its
    // entry (from 0) in the list, or -1 when the user cancelled.
    virtual int AskDataBlock(QWidget* parent, const QStringList& blocks)
    {
        (void)parent;
        return blocks.isEmpty() ? -1 : 0;
    }

    // The file chosen to save and the entry (from 1) of the filter list it
    // was saved under; an empty path when the user cancelled. The dialog
    // asks before it lets an existing file be replaced.
    struct SaveAnswer {
        QString path;
        int entry = 0;
    };
    virtual SaveAnswer AskSaveFileName(QWidget* parent, const QString& defaultName, const QStringList& filters,
                                       int preselected) = 0;

    // Shows a dialog modally; returns its result code.
    virtual int ExecModal(QDialog& dialog) = 0;
};

// The real thing: Qt's own file dialogs and message boxes.
class DesktopDialogs : public Dialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon) override;
    QString AskOpenFileName(QWidget* parent) override;
    void SetOpenFolder(const QString& folder) override { openFolder_ = folder; }
    QString AskFolder(QWidget* parent, const QString& title) override;
    int AskDataBlock(QWidget* parent, const QStringList& blocks) override;
    SaveAnswer AskSaveFileName(QWidget* parent, const QString& defaultName, const QStringList& filters,
                               int preselected) override;
    int ExecModal(QDialog& dialog) override;

private:
    QString openFolder_;
};

// Shows the busy cursor while a command runs; the message boxes a command
// shows meanwhile get the normal arrow.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace kavrin::ui
