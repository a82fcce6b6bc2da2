#pragma once

// What the tests of the print and the export dialogs build and click alike.

#include "platform/ui/gridsnapshot.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <memory>

namespace griddialogtesting {

// A result list: a heading row "列<n>" (counted from firstHeading), data rows whose cells read
// "<text><row>-<column>", and the empty row that closes it.
inline std::shared_ptr<const GridSnapshot> resultList(int dataRows, int cols, const QString &text, int firstHeading)
{
    auto grid = std::make_shared<GridSnapshot>(dataRows + 2, cols);
    for (int c = 0; c < cols; ++c) {
        grid->setTextMatrix(0, c, QStringLiteral("列%1").arg(c + firstHeading));
        for (int r = 1; r <= dataRows; ++r)
            grid->setTextMatrix(r, c, text + QStringLiteral("%1-%2").arg(r).arg(c));
    }
    return grid;
}

// Clicks the dialog's button of that objectName.
inline void clickButton(QWidget *dialog, const QString &name)
{
    dialog->findChild<QPushButton *>(name)->click();
}

} // namespace griddialogtesting
