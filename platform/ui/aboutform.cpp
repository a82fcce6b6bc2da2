/*
 * Titles and sizes an about box before its controls exist, then wires the buttons the derived
 * class has created by then.
 */
#include "platform/ui/aboutform.h"

#include "platform/ui/sysinfo.h"
#include "platform/ui/twips.h"

#include <QPushButton>

AboutForm::AboutForm(QWidget *parent, Qt::WindowFlags flags, const QString &caption, int widthTwips, int heightTwips)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(caption);
    setFixedSize(twips(widthTwips), twips(heightTwips));
}

void AboutForm::connectCommonSignals(const QString &unavailable)
{
    // Enter presses the default button; Esc rejects the dialog: both unload the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The text is captured by value because a click can come after the caller's string is gone.
    connect(cmdSysInfo, &QPushButton::clicked, this, [unavailable] { StartSysInfo(unavailable); });
    // Deletion is deferred to the event loop, so a box must be created with new.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}
