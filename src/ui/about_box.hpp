// The about box: a picture, what the program is for, its version and
// release, and an "Ok" button that closes it.
#pragma once

#include <QDialog>

namespace kavrin::ui {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace kavrin::ui
