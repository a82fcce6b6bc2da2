#pragma once

#include "client/shell/procedures/shared_procedures_store.h"

namespace shell {

// The period-closed guards. Each answers true, after telling the user, when month-end has closed the
// current period (PubVar) for its side; the caller then stops. A database failure reaches the caller
// as DbError.
bool IsPurClosed();
bool IsStockClosed();
bool IsSaleClosed();

// The guard's box for a side, for a posting that found its period closed inside its transaction.
void tellPeriodClosed(ClosedSide side);

} // namespace shell
