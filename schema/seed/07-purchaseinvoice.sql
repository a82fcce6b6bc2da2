-- The purchase invoice types and rates every account set starts with.
INSERT INTO PurRate (PURCODE, PURNAME, rate) VALUES ('01', '增值税专用发票', 17) ON CONFLICT DO NOTHING;
INSERT INTO PurRate (PURCODE, PURNAME, rate) VALUES ('01', '增值税专用发票', 13) ON CONFLICT DO NOTHING;
INSERT INTO PurRate (PURCODE, PURNAME, rate) VALUES ('02', '普通发票', 0) ON CONFLICT DO NOTHING;
INSERT INTO PurRate (PURCODE, PURNAME, rate) VALUES ('03', '农产品收购发票', 13) ON CONFLICT DO NOTHING;
