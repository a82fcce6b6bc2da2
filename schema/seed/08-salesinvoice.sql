-- The edition every account set starts with: without one no group of invoice numbers can be
-- registered.
INSERT INTO 发票版别 (版别代码, 版别名称, 备注) VALUES ('01', '默认版别', '') ON CONFLICT DO NOTHING;
