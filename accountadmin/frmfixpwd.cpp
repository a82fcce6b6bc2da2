/*
 * Takes a new administrator password typed twice and stores it through changeAdminPassword on the
 * local store. command1_Click rejects an empty or mismatched entry before the store is touched,
 * and reports each outcome in a message box titled like the window. The dialog stays open after a
 * change; closing it by any route frees it.
 */
#include "accountadmin/frmfixpwd.h"

#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace accountadmin {

FrmFixPWD::FrmFixPWD(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmFixPWD"));
    setWindowTitle(QStringLiteral("修改密码"));
    setFixedSize(twips(4440), twips(2520));
    createControls();
    connectSignals();
}

void FrmFixPWD::createControls()
{
    Frame1 = placeTwips(new QGroupBox(this), QStringLiteral("Frame1"), 120, 60, 4200, 1620);
    const QStringList captions{QStringLiteral("输入密码"), QStringLiteral("重复输入")};
    QList<QLineEdit *> boxes;
    // The list order fixes the meaning: the first box becomes Text1, the password, and the second
    // Text2, its repetition. Both are masked, which is why the entry is asked for twice.
    for (int i = 0; i < captions.size(); ++i) {
        placeTwips(new QLabel(captions[i], Frame1), QStringLiteral("Label%1").arg(i + 1), 360, 420 + i * 600, 960, 255);
        auto *box =
            placeTwips(new QLineEdit(Frame1), QStringLiteral("Text%1").arg(i + 1), 1320, 390 + i * 600, 2520, 315);
        box->setEchoMode(QLineEdit::Password);
        boxes.append(box);
    }
    Text1 = boxes[0];
    Text2 = boxes[1];

    command1 =
        placeTwips(new QPushButton(QStringLiteral("修改"), this), QStringLiteral("command1"), 1080, 1860, 1095, 375);
    command2 =
        placeTwips(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("command2"), 2400, 1860, 1095, 375);
}

void FrmFixPWD::connectSignals()
{
    connect(command1, &QPushButton::clicked, this, &FrmFixPWD::command1_Click);
    connect(command2, &QPushButton::clicked, this, &QDialog::reject);
    // Closed by either button or the close box, the form unloads; the next showing loads it anew.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmFixPWD::command1_Click()
{
    const QString caption = windowTitle();
    // The text is not trimmed, so spaces count as part of the password and an entry of spaces
    // alone is not empty.
    if (Text1->text().isEmpty()) {
        MsgBox(QStringLiteral("密码不能为空!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return;
    }
    // The comparison is exact, including letter case: "Abc" and "abc" do not match.
    if (Text1->text() != Text2->text()) {
        MsgBox(QStringLiteral("确认密码和输入密码不相同不能保存!"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
               caption);
        return;
    }
    try {
        changeAdminPassword(LocalConnString, Text1->text());
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        // On a store error the boxes keep their text, so the user can press 修改 again.
        return;
    }
    MsgBox(QStringLiteral("密码正确修改!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
    // Cleared only after success, so the stored password does not linger in the open form.
    Text1->clear();
    Text2->clear();
}

} // namespace accountadmin
