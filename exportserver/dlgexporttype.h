#pragma once

#include <QDialog>

#include <functional>

#include "exportserver/mddayin.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace Lumerac {

// The choice "选择操作类型" between the column workbook and a chart. Modeless and without an owner; it
// deletes itself when it unloads and hands its values to the dialog chosen.
class dlgExportType : public QDialog {
    Q_OBJECT
public:
    using OpenChart = std::function<void(const ExportValues &values)>;

    explicit dlgExportType(const ExportValues &values);

    // For tests: what "生成图表" opens.
    void setChartOpener(OpenChart open) { m_openChart = std::move(open); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void OKButton_Click();
    void CancelButton_Click();

    QGroupBox *Frame1 = nullptr;
    QGroupBox *fraExportType = nullptr;
    QRadioButton *OptFile = nullptr;
    QRadioButton *OptChart = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    ExportValues m_values;
    OpenChart m_openChart;
};

} // namespace Lumerac
