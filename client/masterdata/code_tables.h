#pragma once

#include "client/masterdata/codetable_store.h"

#include <QList>
#include <QString>

namespace masterdata {

// One code-table editor: its form name, caption, table and a few layout settings.
struct CodeTableSetup {
    QString formName;
    QString caption;
    CodeTableDef def;
    bool deleteEnabled = false; // 删除 enabled when the editor opens
    QString frameCaption;       // caption of the frame around the grid
    int gridWidth = 7365;       // twips
    int gridHeight = 3300;      // twips
    QString note;               // the blue note under the buttons, when there is one
    bool clearsSearchExchange = false;
};

// The ten editors, in menu order.
const QList<CodeTableSetup> &codeTableSetups();
// The editor of that form name; nullptr for another name.
const CodeTableSetup *codeTableSetup(const QString &formName);

} // namespace masterdata
