-- The receipt types every account set starts with.
INSERT INTO Inv_Class (InvClass) VALUES ('采购入库') ON CONFLICT DO NOTHING;
INSERT INTO Inv_Class (InvClass) VALUES ('赠品入库') ON CONFLICT DO NOTHING;
INSERT INTO Inv_Class (InvClass) VALUES ('其他入库') ON CONFLICT DO NOTHING;
