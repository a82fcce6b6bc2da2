#pragma once

#include <functional>
#include <memory>

class _clsServer;

namespace query {

// The client's own in-process print server, which shows a grid in the spreadsheet preview. The
// printing subsystem installs its factory at start-up; until then "打印" reports, through the
// toolbar's trap, that no print server can be created.
using PrintServerFactory = std::function<std::unique_ptr<_clsServer>()>;
void setPrintServerFactory(PrintServerFactory factory);

// A new print server for one print; throws CreateObjectError when none is installed.
std::unique_ptr<_clsServer> createPrintServer();

} // namespace query
