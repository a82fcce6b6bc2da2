/*
 * Builds a small fixed-size modal dialog from hand-placed child widgets and runs it. The static
 * entry point makes the dialog on the stack, centres it and blocks until it closes. The
 * constructor does all the layout: sizes are written in twips and turned into pixels, the picture
 * is painted in code, and the small texts go through one shared helper. The dialog is the parent
 * of each child widget, so they are destroyed with it.
 */
#include "navbutton/aboutbox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace Navorel {

namespace {

// Fifteen twips make one pixel at 96 dots per inch, so 5655 becomes 377. Integer division drops
// any remainder; the values used here are multiples of 15, so nothing is lost.
constexpr int twips(int t)
{
    return t / 15;
}

const QString kTitle = QStringLiteral("Navorel");

// The label belongs to its parent, so callers may ignore the returned pointer. Word wrap is on, so
// long text breaks inside the given rectangle instead of widening it.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(8.25);
    l->setFont(f);
    l->setGeometry(geometry);
    return l;
}

// A small raised button face as the box's picture.
QPixmap buttonPicture()
{
    // The untouched border stays transparent and lets the dialog's background show through.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(QRect(2, 6, 28, 20), QColor(212, 208, 200));
    p.setPen(Qt::white);
    p.drawLine(2, 6, 28, 6);
    p.drawLine(2, 6, 2, 24);
    // The dark lines come after the white ones and cover column 29 and row 25, the last column and
    // row of the filled face.
    p.setPen(QColor(64, 64, 64));
    p.drawLine(29, 6, 29, 25);
    p.drawLine(2, 25, 29, 25);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(12, 13), QPoint(20, 13), QPoint(16, 18)}));
    return pm;
}

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + kTitle);
    // This gives 377 by 246 pixels, and the child rectangles below are placed by hand to fit
    // inside it.
    setFixedSize(twips(5655), twips(3690));

    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(buttonPicture());
    picIcon->setGeometry(twips(240), twips(240), 32, 32);

    auto *lblTitle = new QLabel(kTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    lblTitle->setFont(titleFont);
    // The palette is a copy, so the colour takes effect only once it is set back on the label.
    QPalette titlePalette = lblTitle->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::blue);
    lblTitle->setPalette(titlePalette);
    lblTitle->setGeometry(twips(1050), twips(240), twips(4245), twips(480));

    label(this, "lblVersion", QStringLiteral("Version ") + QStringLiteral(NAVOREL_VERSION_TEXT),
          QRect(twips(1050), twips(780), twips(4245), twips(225)));
    label(this, "lblDescription",
          QStringLiteral("NavorelButton, the owner-drawn button control of the Tradivo forms.\n"
                         "Copyright (C) the Tradivo developers."),
          QRect(twips(1050), twips(1125), twips(4245), twips(570)));
    label(this, "lblContact",
          QStringLiteral("For help with this control, ask the administrator of your Tradivo installation."),
          QRect(twips(1050), twips(1740), twips(4245), twips(390)));
    label(this, "lblDisclaimer",
          QStringLiteral("Warning: this program is protected by copyright law. Copying or passing it on, "
                         "in whole or in part, without permission is not allowed."),
          QRect(twips(255), twips(2625), twips(3870), twips(825)));

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    QFont okFont = cmdOK->font();
    okFont.setPointSizeF(8.25);
    cmdOK->setFont(okFont);
    // The button starts at pixel 283, just right of the disclaimer, which ends at 17 + 258 = 275.
    cmdOK->setGeometry(twips(4245), twips(2625), twips(1260), twips(345));
    cmdOK->setDefault(true);
    // OK is also the cancel button: Escape closes the box through QDialog::reject.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showModal(QWidget *parent)
{
    // The top-level window is used as parent, so the dialog is modal to the whole window even when
    // a nested widget is passed.
    AboutBox box(parent ? parent->window() : nullptr);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->geometry().center());
        box.move(frame.topLeft());
    }
    box.exec();
}

} // namespace Navorel
