-- The right that lets an administrator grant the stock transfer.
INSERT INTO SysClassDetail (ClassName, Alias, SysName) VALUES ('Frm_PrdYi', '移库管理', '进销存管理') ON CONFLICT DO NOTHING;
