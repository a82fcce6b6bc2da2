/*
 * Shows the newest registered server, login and password and writes the three boxes back through
 * saveServerLoginForAll when 修改 is pressed. The constructor creates the widgets, then wires them,
 * then fills them, because the two later steps use pointers set by the first. Both store calls go
 * through LocalConnString, and a DbError from either ends in a message with the dialog still open.
 */
#include "accountadmin/frmconnset.h"

#include "accountadmin/admin_dialogs.h"
#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace accountadmin {

FrmConnSet::FrmConnSet(QWidget *parent) : QDialog(parent, adminDialogFlags())
{
    setObjectName(QStringLiteral("FrmConnSet"));
    setWindowTitle(QStringLiteral("连接设置"));
    setFixedSize(twips(4800), twips(2880));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmConnSet::createControls()
{
    Frame1 = placeTwips(new QGroupBox(QStringLiteral("连接设置"), this), QStringLiteral("Frame1"), 120, 60, 4560, 2040);
    // Each row carries the addresses of the member pointers, so one loop can build a label and box
    // and store both. Rows are 540 twips apart: for i = 2 the label sits at 420 + 1080 = 1500 and
    // the box at 390 + 1080 = 1470.
    const struct {
        const char *caption;
        QLabel **label;
        QLineEdit **box;
    } rows[] = {{"服务器名称", &Label1, &Text1}, {"超级账户名", &Label2, &Text2}, {"超级密码", &Label3, &Text3}};
    for (int i = 0; i < 3; ++i) {
        auto *label = placeTwips(new QLabel(QString::fromUtf8(rows[i].caption), Frame1),
                                 QStringLiteral("Label%1").arg(i + 1), 240, 420 + i * 540, 1080, 255);
        auto *box =
            placeTwips(new QLineEdit(Frame1), QStringLiteral("Text%1").arg(i + 1), 1440, 390 + i * 540, 2880, 315);
        *rows[i].label = label;
        *rows[i].box = box;
    }
    // The login's password is not shown on screen.
    Text3->setEchoMode(QLineEdit::Password);

    Command1 =
        placeTwips(new QPushButton(QStringLiteral("修改"), this), QStringLiteral("Command1"), 1920, 2280, 1215, 375);
    Command2 =
        placeTwips(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command2"), 3360, 2280, 1215, 375);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);
}

void FrmConnSet::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &FrmConnSet::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog frees itself once finished, so it must be created with new and its pointer not
    // kept after closing.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmConnSet::Form_Load()
{
    std::optional<ServerLogin> newest;
    try {
        newest = newestServerLogin(LocalConnString);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    // With no login registered the boxes stay empty.
    if (!newest)
        return;
    Text1->setText(newest->serverIP);
    Text2->setText(newest->userID);
    Text3->setText(newest->pwd);
}

void FrmConnSet::Command1_Click()
{
    try {
        saveServerLoginForAll(LocalConnString, {Text1->text(), Text2->text(), Text3->text()});
    } catch (const DbError &e) {
        informIn(this, e.description());
        // Leaving here keeps the success message from following a failed save; the typed values
        // remain for another try.
        return;
    }
    informIn(this, QStringLiteral("修改完毕"));
}

} // namespace accountadmin
