/*
 * Builds the about dialog in code, with white labels over a painted gradient, and fills in the
 * version from the build's TRADIVO_VERSION. The constructor creates the controls first, because
 * connecting the signals and Form_Load both use the labels. A click on the description arrives
 * through an event filter and opens the product's page. The system-information program is started
 * by shared code, which gets this client's own message for when it is unavailable.
 */
#include "client/shell/mainwindow/frmabout.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/sysinfo.h"
#include "platform/ui/twips.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVersionNumber>

namespace shell {

namespace {

const QString kSysInfoUnavailable = QStringLiteral("此时系统信息不可用");

QPixmap backgroundArtwork(const QSize &size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(24, 78, 140));
    gradient.setColorAt(1, QColor(67, 169, 218));
    // A new QPixmap holds undefined pixels, so the fill must cover the whole rectangle. The
    // gradient runs from the top left corner to the bottom right one.
    p.fillRect(picture.rect(), gradient);
    return picture;
}

void styleOnArtwork(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    f.setItalic(true);
    label->setFont(f);
    // The transparent background lets the gradient of Image1 show through behind the text.
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

} // namespace

QString productWebAddress()
{
    return QStringLiteral("https://tradivo.example/");
}

frmAbout::frmAbout(QWidget *parent)
    : AboutForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint,
                QStringLiteral("关于程序"), 6480, 3855)
{
    createControls();
    connectSignals();
    Form_Load();
}

void frmAbout::createControls()
{
    // Created first because later siblings are stacked above earlier ones; created last, it would
    // cover the labels and buttons.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(backgroundArtwork(size()));

    lblTitle = placeTwips(new QLabel(this), QStringLiteral("lblTitle"), 240, 360, 5445, 480);
    lblVersion = placeTwips(new QLabel(this), QStringLiteral("lblVersion"), 240, 960, 5805, 225);
    lblDescription = placeTwips(new QLabel(this), QStringLiteral("lblDescription"), 240, 1560, 6045, 810);
    lblDescription->setCursor(Qt::PointingHandCursor);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel *label : {lblTitle, lblVersion, lblDescription})
        styleOnArtwork(label);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: grey;"));
    // The line runs from 90 to 6360 twips, hence the width of 6360 - 90 = 6270. It is 2 pixels
    // high and starts one pixel above 2445 twips.
    Line1->setGeometry(twips(90), twips(2445) - 1, twips(6360 - 90), 2);

    cmdOK = placeTwips(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("cmdOK"), 4920, 2880, 1500, 345);
    cmdOK->setDefault(true);
    cmdSysInfo = placeTwips(new QPushButton(QStringLiteral("系统信息(&S)..."), this), QStringLiteral("cmdSysInfo"),
                            4920, 3360, 1485, 345);
}

void frmAbout::connectSignals()
{
    connectCommonSignals(kSysInfoUnavailable);
    // QLabel has no signal for a click on plain text, so eventFilter watches for the mouse release
    // instead.
    lblDescription->installEventFilter(this);
}

void frmAbout::Form_Load()
{
    // Missing parts read as 0 and a suffix after the numbers is ignored: "2.5-beta" would show as
    // 2 5 0.
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(TRADIVO_VERSION));
    lblVersion->setText(QStringLiteral("版本: %1 %2 %3")
                            .arg(version.majorVersion())
                            .arg(version.minorVersion())
                            .arg(version.microVersion()));
    lblTitle->setText(QStringLiteral("Tradivo"));
    lblDescription->setText(QStringLiteral("Tradivo进销存管理系统\n采购、销售、库存与往来结算的一体化管理"));
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDescription && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblDescription_Click();
        // True ends the handling of this release; other buttons and events go on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::lblDescription_Click()
{
    QDesktopServices::openUrl(QUrl(productWebAddress()));
}

void StartSysInfo()
{
    StartSysInfo(kSysInfoUnavailable);
}

} // namespace shell
