#pragma once

#include <QString>

#include <functional>

#include "client/query/printserver/exportvalues.h"
#include "platform/workbook/columnchoicedialog.h"

class Sheet;

namespace query {

// The print's column dialog: OK writes the ticked columns to the temporary print workbook, reopens it,
// chooses the paper and shows the print preview.
class frmFile : public ColumnChoiceDialog {
    Q_OBJECT
public:
    // Shows the print preview of the sheet, modal over the dialog; false when there is nothing to show.
    using Preview = std::function<bool(const Sheet &sheet, const QString &title, QWidget *owner)>;
    static bool showPrintPreview(const Sheet &sheet, const QString &title, QWidget *owner);

    explicit frmFile(const ExportValues &values, Preview preview = showPrintPreview, QWidget *parent = nullptr);

    QString workbookPath() const { return m_path; }

protected:
    void cmdOK_Click() override;

private:
    bool buildAndPreview(const QList<int> &columns);

    ExportValues m_values;
    Preview m_preview;
    QString m_path;
};

} // namespace query
