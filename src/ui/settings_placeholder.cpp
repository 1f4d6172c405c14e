/*
 * Builds a fixed-size modal note with one Close button. Closing rejects the dialog, so whoever
 * runs it gets a cancelled result and no setting is touched.
 */
#include "ui/settings_placeholder.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavrin::ui {

SettingsPlaceholder::SettingsPlaceholder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsPlaceholder"));
    setWindowTitle(QStringLiteral("Calculation settings"));

    auto* note = new QLabel(QStringLiteral("The calculation settings cannot be edited in this version.\n"
                                           "Calculations use the initial settings, with global coordination "
                                           "thresholds."),
                            this);
    note->setObjectName(QStringLiteral("NoteLabel"));

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    // Close is the default button, so Enter also rejects; the dialog has no way to be accepted.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kavrin::ui
