#pragma once

#include "platform/ui/aboutform.h"

namespace shell {

// The about box: title, version, description (a click opens the product's page) and the
// system-information program.
class frmAbout : public AboutForm {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void lblDescription_Click();
};

// The product's web page, opened by a click on the description.
QString productWebAddress();

// Starts the system-information program, or says in the client's words that it is unavailable.
void StartSysInfo();

} // namespace shell
