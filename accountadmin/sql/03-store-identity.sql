-- The store's identity, made once: an import marks the set it makes with it, so that the cleanup of
-- another store administering the same server leaves that set alone.
CREATE TABLE store_identity (id TEXT NOT NULL);

INSERT INTO store_identity (id) VALUES (lower(hex(randomblob(16))));
