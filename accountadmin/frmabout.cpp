/*
 * Builds the about box in four steps that depend on their order. The controls are first placed at
 * their design positions in twips and the signals connected; then Form_Load puts in the real title
 * and version. layOutTexts comes last because it measures the final texts in their final fonts,
 * and from that sets the positions and the size of the box.
 */
#include "accountadmin/frmabout.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVersionNumber>

#include <algorithm>
#include <initializer_list>

namespace accountadmin {

namespace {

// Painted in code, so no image file is needed. The lighter, upper ellipse is drawn second and
// covers part of the darker one.
QPixmap programIcon()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(33, 92, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 5, 14, 10);
    p.setBrush(QColor(98, 170, 220));
    p.drawEllipse(1, 1, 14, 8);
    return icon;
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *label = placeTwips(new QLabel(text, parent), QString::fromLatin1(name), left, top, width, height);
    // Wrapping lets a long text break within its fixed width; layOutTexts relies on it when it
    // asks for the height at that width.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

QString aboutVersionText(const QString &version)
{
    const QVersionNumber v = QVersionNumber::fromString(version);
    return QStringLiteral("版本： %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

frmAbout::frmAbout(QWidget *parent)
    : AboutForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                QStringLiteral("关于软件... ..."), 5730, 3750)
{
    createControls();
    connectSignals();
    Form_Load();
    layOutTexts();
}

void frmAbout::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips(240), twips(240), 16, 16);
    Image1->setPixmap(programIcon());

    // The text is a placeholder until Form_Load. The larger bold font is set here, before
    // layOutTexts measures the label.
    lblTitle = addLabel(this, "lblTitle", QStringLiteral("Application Title"), 1050, 240, 3885, 480);
    QFont f = lblTitle->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitle->setFont(f);
    lblVersion = addLabel(this, "lblVersion", QStringLiteral("Version"), 1050, 780, 3885, 225);
    lblDescription = addLabel(this, "lblDescription",
                              QStringLiteral("Tradivo进销存管理系统的帐套管理程序：创建、备份、还原、引入和删除帐套。\n"
                                             "https://tradivo.example/  support@tradivo.example"),
                              1050, 1125, 4485, 780);
    Label1 = addLabel(this, "Label1", QStringLiteral("本软件的版权归Tradivo所有，未经许可不得复制或传播。"), 1050, 1950,
                      4485, 420);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(twips(225), twips(2460), twips(5310), 2);
    lblDisclaimer = addLabel(this, "lblDisclaimer",
                             QStringLiteral("警告: 本程序受版权法保护，未经授权复制或传播本程序的全部或部分，"
                                            "将承担法律责任。"),
                             255, 2625, 3870, 825);
    lblDisclaimer->setStyleSheet(QStringLiteral("color: grey;"));

    cmdOK = placeTwips(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("cmdOK"), 4245, 2625, 1260, 345);
    cmdOK->setDefault(true);
    cmdSysInfo = placeTwips(new QPushButton(QStringLiteral("系统信息..."), this), QStringLiteral("cmdSysInfo"), 4260,
                            3075, 1245, 345);
}

void frmAbout::connectSignals()
{
    connectCommonSignals(QStringLiteral("System Information Is Unavailable At This Time"));
}

void frmAbout::layOutTexts()
{
    // Each text gets the lines it needs in the running font, which may take more room than the
    // design gave it; what lies below moves down with it, and the box grows to hold it all.
    int bottom = 0;
    for (QLabel *label : {lblTitle, lblVersion, lblDescription, Label1}) {
        // The labels are taken from top to bottom. Each keeps its design position unless the one
        // above reaches too far down: with a bottom of 100 and a gap of 4 pixels, a label designed
        // at 90 moves to 104, while one at 120 stays.
        const int top = std::max(label->y(), bottom + twips(60));
        const int height = std::max(label->height(), label->heightForWidth(label->width()));
        label->setGeometry(label->x(), top, label->width(), height);
        // QRect::bottom() is the last row inside the rectangle, so one more gives the first free
        // row.
        bottom = label->geometry().bottom() + 1;
    }
    // Zero when the texts fit above the line. Otherwise the line, the disclaimer and both buttons
    // move by the same amount and keep their distances from each other.
    const int shift = std::max(0, bottom + twips(90) - Line1->y());
    for (QWidget *below : std::initializer_list<QWidget *>{Line1, lblDisclaimer, cmdOK, cmdSysInfo})
        below->move(below->x(), below->y() + shift);
    lblDisclaimer->resize(lblDisclaimer->width(),
                          std::max(lblDisclaimer->height(), lblDisclaimer->heightForWidth(lblDisclaimer->width())));
    // Either the disclaimer or the lower button can reach further down, so both are compared,
    // after the disclaimer has grown.
    const int lowest = std::max(lblDisclaimer->geometry().bottom(), cmdSysInfo->geometry().bottom()) + 1;
    setFixedSize(twips(5730), std::max(twips(3750), lowest + twips(240)));
}

void frmAbout::Form_Load()
{
    lblVersion->setText(aboutVersionText(QStringLiteral(TRADIVO_VERSION)));
    lblTitle->setText(programTitle());
}

} // namespace accountadmin
