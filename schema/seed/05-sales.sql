-- The stock-out types every account set starts with.
INSERT INTO B_OutInvClass (ClassType) VALUES ('销售出库') ON CONFLICT DO NOTHING;
INSERT INTO B_OutInvClass (ClassType) VALUES ('赠品出库') ON CONFLICT DO NOTHING;
INSERT INTO B_OutInvClass (ClassType) VALUES ('其他出库') ON CONFLICT DO NOTHING;
