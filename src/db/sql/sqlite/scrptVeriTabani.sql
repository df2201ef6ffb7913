-- The registry of ERP databases, in the program database. Fails harmlessly when it exists.
-- "integer PRIMARY KEY AUTOINCREMENT" is SQLite's identity: ids are never reused.
CREATE TABLE tbKSNVeriTabani (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    sunucu varchar(50) NULL,
    kullanici_adi varchar(50) NULL,
    parola varchar(50) NULL,
    veritabani varchar(50) NULL,
    aktif int NULL
)
GO
