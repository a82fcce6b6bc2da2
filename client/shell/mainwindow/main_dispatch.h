#pragma once

#include "platform/ui/formregistry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace shell {

// What the main window does for a clicked caption.
enum class MainCommand { ShowForm, Exit, LogOff, Arrange, EditCopy, EditCut, EditPaste, AlarmSwitch, Help, Nothing };

struct MainDispatchEntry {
    QString caption;
    MainCommand command = MainCommand::Nothing;
    QString right; // empty: the entry opens for every account
    QString form;  // ShowForm: the registered form
    FormRegistry::Kind window = FormRegistry::Kind::MdiChild;
    bool setsReportMenuCaption = false; // the ledger query dialogs open the ledger the caption names
    int arrangeCode = -1;               // Arrange: 0 cascade, 1 tile horizontally, 2 vertically, 3 icons
};

// The fixed table of the main window's 68 captions.
const QList<MainDispatchEntry> &mainDispatchTable();
// The row of a clicked caption, compared after trimming; nothing for any other caption.
std::optional<MainDispatchEntry> findMainDispatch(const QString &caption);

// Asks whether the logged-in account holds a module right; shows the refusal itself.
using RightCheck = std::function<bool(const QString &moduleName)>;

} // namespace shell
