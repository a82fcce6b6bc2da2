-- Conditions on codes ignore letter case: the lists and reports compare upper(CAST(code AS TEXT)) with
-- the typed code upper-cased. These indexes hold that very expression, so a party or product
-- condition seeks instead of reading every line.
CREATE INDEX IF NOT EXISTS Proc_OrderFile_VencherID_nocase ON Proc_OrderFile (upper(CAST(VencherID AS TEXT)));
CREATE INDEX IF NOT EXISTS Proc_OrderDetail_PrdCode_nocase ON Proc_OrderDetail (upper(CAST(PrdCode AS TEXT)));
CREATE INDEX IF NOT EXISTS Inv_InFile_VencherID_nocase ON Inv_InFile (upper(CAST(VencherID AS TEXT)));
CREATE INDEX IF NOT EXISTS Inv_InDetail_PrdCode_nocase ON Inv_InDetail (upper(CAST(PrdCode AS TEXT)));
CREATE INDEX IF NOT EXISTS Sale_SaleOrderFile_Cstmid_nocase ON Sale_SaleOrderFile (upper(CAST(Cstmid AS TEXT)));
CREATE INDEX IF NOT EXISTS Sale_SaleOrderDetail_PrdCode_nocase ON Sale_SaleOrderDetail (upper(CAST(PrdCode AS TEXT)));
CREATE INDEX IF NOT EXISTS Inv_OutFile_CstmID_nocase ON Inv_OutFile (upper(CAST(CstmID AS TEXT)));
CREATE INDEX IF NOT EXISTS Inv_OutDetail_PrdCode_nocase ON Inv_OutDetail (upper(CAST(PrdCode AS TEXT)));
CREATE INDEX IF NOT EXISTS PurInvoiceFile_VendorID_nocase ON PurInvoiceFile (upper(CAST(VendorID AS TEXT)));
CREATE INDEX IF NOT EXISTS PurInvoiceDetail_M_code_nocase ON PurInvoiceDetail (upper(CAST(M_code AS TEXT)));
CREATE INDEX IF NOT EXISTS InvoiceFile_cstmid_nocase ON InvoiceFile (upper(CAST(cstmid AS TEXT)));
CREATE INDEX IF NOT EXISTS invoicedetail_PrdCode_nocase ON invoicedetail (upper(CAST(PrdCode AS TEXT)));
CREATE INDEX IF NOT EXISTS Pur_Fukuan_detail_VencherID_nocase ON Pur_Fukuan_detail (upper(CAST(VencherID AS TEXT)));
CREATE INDEX IF NOT EXISTS pur_acc_detail_VencherID_nocase ON pur_acc_detail (upper(CAST(VencherID AS TEXT)));
CREATE INDEX IF NOT EXISTS HuiKuanDetail_cstmid_nocase ON HuiKuanDetail (upper(CAST(cstmid AS TEXT)));
CREATE INDEX IF NOT EXISTS Sale_Accdetail_cstmid_nocase ON Sale_Accdetail (upper(CAST(cstmid AS TEXT)));
CREATE INDEX IF NOT EXISTS PurInvoiceID_For_Fukuan_VendorID_nocase
    ON PurInvoiceID_For_Fukuan (upper(CAST(VendorID AS TEXT)));
CREATE INDEX IF NOT EXISTS InvoiceID_For_Fukuan_cstmid_nocase ON InvoiceID_For_Fukuan (upper(CAST(cstmid AS TEXT)));

-- A settlement closes the open items it brought to nought: it looks for them by token and balance.
CREATE INDEX IF NOT EXISTS PurInvoiceID_For_Fukuan_open ON PurInvoiceID_For_Fukuan (finishtoken, RemSUB);
CREATE INDEX IF NOT EXISTS InvoiceID_For_Fukuan_open ON InvoiceID_For_Fukuan (finishtoken, RemSUB);
