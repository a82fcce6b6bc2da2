/*
 * Sets a new password for the account that is logged in. The account name comes from PubVar into a
 * read-only box, the password is typed twice, and changePassword is called only when both entries
 * agree. Success closes the form through unloadForm, while a mismatch or failure shows a message
 * and leaves it open for another try.
 */
#include "client/shell/accounts/frmfixpwd.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/shell/accounts/account_forms_common.h"
#include "client/shell/accounts/password_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

namespace shell {

using namespace accountforms;

FrmFixPwd::FrmFixPwd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmFixPwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    resize(twips(4800), twips(3195));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmFixPwd::createControls()
{
    Frame1 =
        placeTwips(new QGroupBox(QStringLiteral("密码维护"), this), QStringLiteral("Frame1"), 120, 120, 4560, 2190);
    const QStringList captions{QStringLiteral("用户名："), QStringLiteral("修改密码："), QStringLiteral("确认密码：")};
    QList<QLineEdit *> boxes;
    for (int i = 0; i < captions.size(); ++i) {
        // The three rows start at 420, 960 and 1500 twips.
        const int top = 420 + i * 540;
        addLabel(Frame1, QStringLiteral("Label%1").arg(i + 1), captions[i], 360, top + 30, 1200);
        boxes.append(addBox(Frame1, QStringLiteral("Text%1").arg(i + 1), 1560, top, 2640));
    }
    Text1 = boxes[0];
    Text2 = boxes[1];
    Text3 = boxes[2];
    // Command1_Click takes the account from this box, so it must keep the name that Form_Load put
    // there.
    Text1->setReadOnly(true);
    maskWithStars(Text2);
    maskWithStars(Text3);

    Command1 =
        placeTwips(new QPushButton(QStringLiteral("确认"), this), QStringLiteral("Command1"), 1080, 2520, 1095, 375);
    Command2 =
        placeTwips(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"), 2640, 2520, 1095, 375);
}

void FrmFixPwd::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &FrmFixPwd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmFixPwd::Command2_Click);
}

void FrmFixPwd::Form_Load()
{
    Text1->setText(PubVar.LoginAccount);
}

void FrmFixPwd::Command1_Click()
{
    const QString caption = windowTitle();
    // Checked before the database is touched, so a mismatch changes nothing.
    if (Text2->text().trimmed() != Text3->text().trimmed()) {
        MsgBox(QStringLiteral("密码不相同！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return;
    }
    // Set only inside the try; the catch returns, so the value is always assigned when it is read
    // below.
    PasswordChange result;
    try {
        result = changePassword(PubVar.ConnString, Text1->text(), Text3->text());
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return;
    }
    // A missing account comes back as a result, not as a DbError, and needs its own message.
    if (result == PasswordChange::NoAccount) {
        MsgBox(QStringLiteral("更新失败！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return;
    }
    MsgBox(QStringLiteral("成功修改！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    // Keep this last: the form is being given up, so no member should be used after it.
    unloadForm(this);
}

void FrmFixPwd::Command2_Click()
{
    unloadForm(this);
}

} // namespace shell
