#pragma once

#include <QDialog>

class QWidget;

namespace Navorel {

// The library's about box: title, version, description, legal notice, contact and a legal warning.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    // Shows the box modally, centred on the screen.
    static void showModal(QWidget *parent);
};

} // namespace Navorel
