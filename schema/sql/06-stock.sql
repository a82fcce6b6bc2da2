-- Stocktaking and transfers.

-- Read by the transfer form's date-based numbering; the system itself never writes it.
CREATE TABLE IF NOT EXISTS PrdYifile (
    PrdYifileid TEXT NOT NULL PRIMARY KEY
);
