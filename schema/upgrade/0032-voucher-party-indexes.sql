-- The voucher lists show a party that is missing as '' (COALESCE(party, '')), and their case-blind
-- conditions compare that expression, which the indexes on the bare party do not hold. These hold it
-- as the lists' conditions read it once the view is merged into them: SQLite keeps a merged view
-- column's collation on it ({{VIEW_COLLATE}}), PostgreSQL drops the cast of a text to text.
CREATE INDEX IF NOT EXISTS Pur_Fukuan_detail_party_nocase
    ON Pur_Fukuan_detail (upper(CAST(COALESCE(VencherID, ''){{VIEW_COLLATE}} AS TEXT)));
CREATE INDEX IF NOT EXISTS HuiKuanDetail_party_nocase
    ON HuiKuanDetail (upper(CAST(COALESCE(cstmid, ''){{VIEW_COLLATE}} AS TEXT)));
CREATE INDEX IF NOT EXISTS pur_acc_detail_party_nocase
    ON pur_acc_detail (upper(CAST(COALESCE(VencherID, ''){{VIEW_COLLATE}} AS TEXT)));
CREATE INDEX IF NOT EXISTS Sale_Accdetail_party_nocase
    ON Sale_Accdetail (upper(CAST(COALESCE(cstmid, ''){{VIEW_COLLATE}} AS TEXT)));
