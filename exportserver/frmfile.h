#pragma once

#include <QString>

#include <functional>

#include "exportserver/mddayin.h"
#include "platform/workbook/columnchoicedialog.h"

namespace Lumerac {

// The export's column dialog: OK asks for the file, writes the ticked columns under the title as a
// workbook and offers to open it. Modeless and without an owner; it deletes itself when it unloads.
class frmFile : public ColumnChoiceDialog {
    Q_OBJECT
public:
    // The file to write, from the save dialog; empty when the operator cancels.
    using ChooseFile = std::function<QString(QWidget *owner)>;
    // Opens the written file for the operator; false when nothing opens it.
    using OpenFile = std::function<bool(const QString &path)>;
    static QString askForFile(QWidget *owner);

    explicit frmFile(const ExportValues &values, ChooseFile chooseFile = askForFile, OpenFile openFile = {});

    // The folder whose stray "aa.xls" the dialog removes when it opens: the library's own.
    static QString libraryFolder();

protected:
    void cmdOK_Click() override;

private:
    bool build(const QString &path, const QList<int> &columns);
    void fail();

    ExportValues m_values;
    ChooseFile m_chooseFile;
    OpenFile m_openFile;
};

} // namespace Lumerac
