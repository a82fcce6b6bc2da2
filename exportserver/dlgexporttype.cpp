/*
 * Shows a small fixed-size dialog with two radio buttons, and OK leads on to the column dialog or
 * to the chart opener. The constructor creates the controls before it connects them, because
 * connect needs the buttons to exist. Closing the window also deletes the object, so it must be
 * created with new and not deleted by its creator.
 */
#include "exportserver/dlgexporttype.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "exportserver/chartchoice.h"
#include "exportserver/frmfile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/placement.h"
#include "platform/ui/twips.h"

namespace Lumerac {

dlgExportType::dlgExportType(const ExportValues &values)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_values(values), m_openChart(openChartDialog)
{
    setObjectName(QStringLiteral("dlgExportType"));
    setWindowTitle(QStringLiteral("选择操作类型"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(5220), twips(2565));
    createControls();
    connectSignals();
}

void dlgExportType::createControls()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, 0, twips(5175), twips(2535));

    fraExportType = new QGroupBox(QStringLiteral("选择数据生成的类型"), Frame1);
    fraExportType->setObjectName(QStringLiteral("fraExportType"));
    fraExportType->setGeometry(twips(480), twips(240), twips(3675), twips(1425));
    QPalette black = fraExportType->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    fraExportType->setPalette(black);

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    // The two radio buttons share a parent, so checking one unchecks the other. Neither starts
    // checked, which is why OKButton_Click has a third branch.
    OptFile = new QRadioButton(QStringLiteral("导出Excel文件"), fraExportType);
    OptFile->setObjectName(QStringLiteral("OptFile"));
    OptFile->setGeometry(twips(840), twips(360), twips(2385), twips(255));
    OptChart = new QRadioButton(QStringLiteral("生成图表"), fraExportType);
    OptChart->setObjectName(QStringLiteral("OptChart"));
    OptChart->setGeometry(twips(840), twips(840), twips(2325), twips(225));
    OKButton = new QPushButton(QStringLiteral("确定"), Frame1);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(twips(720), twips(1920), twips(1215), twips(375));
    CancelButton = new QPushButton(QStringLiteral("结束"), Frame1);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(twips(3000), twips(1920), twips(1215), twips(375));
    // The casts give the list a single element type, which can't be deduced from two different
    // button classes.
    for (QWidget *w : {static_cast<QWidget *>(OptFile), static_cast<QWidget *>(OptChart),
                       static_cast<QWidget *>(OKButton), static_cast<QWidget *>(CancelButton)})
        w->setFont(font);
}

void dlgExportType::connectSignals()
{
    connect(OKButton, &QPushButton::clicked, this, &dlgExportType::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &dlgExportType::CancelButton_Click);
}

void dlgExportType::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void dlgExportType::OKButton_Click()
{
    // frmFile copies the values and deletes itself on closing, so it stays on screen after this
    // dialog has gone.
    if (OptFile->isChecked()) {
        (new frmFile(m_values))->show();
        close();
    } else if (OptChart->isChecked()) {
        // Calling an empty std::function would throw, so it is tested first. The dialog closes
        // either way.
        if (m_openChart)
            m_openChart(m_values);
        close();
    } else {
        // The dialog stays open here, so the user can choose and click again.
        MsgBox(QStringLiteral("必须选择图表或者Excel文件"), MsgBoxButtons::Ok, MsgBoxIcon::None,
               QStringLiteral("提示信息"));
    }
}

void dlgExportType::CancelButton_Click()
{
    close();
}

} // namespace Lumerac
