#pragma once

// The period-closed guards. Each answers true, after telling the user, when month-end has closed the
// current period (PubVar) for its side; the caller then stops. A database failure reaches the caller
// as DbError.
bool IsPurClosed();
bool IsStockClosed();
bool IsSaleClosed();
