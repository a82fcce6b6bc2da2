#pragma once

#include "platform/ui/aboutform.h"

namespace accountadmin {

// "关于软件... ...": the program's title and version, and the system-information program.
class frmAbout : public AboutForm {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *lblDisclaimer = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void layOutTexts();
};

// The version text of the about box: "版本： " and major.minor.revision.
QString aboutVersionText(const QString &version);

} // namespace accountadmin
