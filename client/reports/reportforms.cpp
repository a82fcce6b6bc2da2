#include "client/reports/reportforms.h"

#include "platform/ui/formregistry.h"

void registerReportForms() {}
