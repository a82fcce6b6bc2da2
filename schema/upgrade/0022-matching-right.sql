-- The right that lets an administrator grant the receipt matching "发票配货".
INSERT INTO SysClassDetail (ClassName, Alias, SysName) VALUES ('Frmgj', '发票配货', '进销存管理') ON CONFLICT DO NOTHING;
