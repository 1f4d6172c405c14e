// What "Calculation settings..." opens until the settings can be edited in
// the program: a modal note that the current settings stay in force.
// Closing it changes nothing, as a cancelled settings dialog would.
#pragma once

#include <QDialog>

namespace kavrin::ui {

class SettingsPlaceholder : public QDialog {
    Q_OBJECT
public:
    explicit SettingsPlaceholder(QWidget* parent = nullptr);
};

}  // namespace kavrin::ui
