/*
 * Paints a splash picture, grows a red bar across it and then opens the main window. The
 * constructor builds the controls and starts Timer1, whose ticks raise m_counter and widen the
 * bar. Once the counter has passed 100, Timer2 takes over, and its single tick shows FrmMain and
 * disposes of the splash.
 */
#include "client/shell/login/frm_flash.h"

#include "platform/ui/formregistry.h"
#include "platform/ui/placement.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace shell {

namespace {

QPixmap splashPicture(const QSize &size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(24, 78, 140));
    gradient.setColorAt(1, QColor(67, 169, 218));
    // A new QPixmap holds undefined pixels, so the gradient must cover all of it before the text
    // is drawn.
    p.fillRect(picture.rect(), gradient);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, size.height() / 4, size.width(), size.height() / 4), Qt::AlignCenter,
               QStringLiteral("Tradivo"));
    QFont subtitle = p.font();
    subtitle.setPointSize(16);
    subtitle.setBold(false);
    p.setFont(subtitle);
    p.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 6), Qt::AlignCenter,
               QStringLiteral("进销存管理系统"));
    return picture;
}

} // namespace

Frm_Flash::Frm_Flash(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Frm_Flash"));
    setWindowTitle(QStringLiteral("正在载入系统请稍后... ..."));
    // A tool window would not keep the program running once the login closes behind it.
    setAttribute(Qt::WA_QuitOnClose, true);
    // Must come before createControls, which takes the picture's size from rect() and size().
    setFixedSize(twips(7785), twips(5505));
    centreOnScreen(this);
    createControls();
    connectSignals();
    Form_Load();
}

void Frm_Flash::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(splashPicture(size()));

    // Created after Image1 and so stacked above it; the other way round the picture would hide the
    // bar.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    Label1->setPalette(red);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
}

void Frm_Flash::connectSignals()
{
    connect(Timer1, &QTimer::timeout, this, &Frm_Flash::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Frm_Flash::Timer2_Timer);
}

void Frm_Flash::Form_Load()
{
    m_counter = 0;
    Label1->setGeometry(0, twips(5400), twips(1), twips(80));
    Timer1->start();
}

void Frm_Flash::Timer1_Timer()
{
    // At 100 ms a tick, tick 101 raises the counter to 101 and tick 102 hands over, after about
    // 10.2 seconds.
    if (m_counter > 100) {
        Timer2->start();
        Timer1->stop();
        return;
    }
    ++m_counter;
    // Multiplies before dividing, as m_counter / 100 alone would stay 0 until 100. A width of 500
    // gives 250 at count 50.
    Label1->resize(Image1->width() * m_counter / 100, Label1->height());
}

void Frm_Flash::Timer2_Timer()
{
    // QTimer repeats by default, so it is stopped before anything else to keep the main window
    // from being opened twice.
    Timer2->stop();
    FormRegistry::instance().show(QStringLiteral("FrmMain"));
    // The registry unloads the splash only if its entry is this very window; otherwise the splash
    // deletes itself once control is back in the event loop.
    if (FormRegistry::instance().existing(QStringLiteral("Frm_Flash")) == this)
        FormRegistry::instance().unload(QStringLiteral("Frm_Flash"));
    else
        deleteLater();
    hide();
}

} // namespace shell
