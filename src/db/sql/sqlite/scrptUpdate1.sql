-- Brings the tables of an older database up to date. The SQL Server script also widens
-- tbKSNSMSAyarlari.parola; SQLite does not limit varchar lengths, so nothing is needed for that here.
CREATE TABLE tbKSNAlisverisGonderilen (
    AlisVerisId char(20) NOT NULL,
    CONSTRAINT tbKSNAlisverisGonderilen_pk PRIMARY KEY (AlisVerisId)
)
GO
CREATE INDEX tbKSNListe_idx_kayit_tarihi ON tbKSNListe (kayit_tarihi)
GO
CREATE TABLE tbKSNRetListesi (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    gsm varchar(20) NULL,
    kayit_tarihi datetime NULL
        CONSTRAINT DF__tbKSNRetL__kayit DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')),
    kaynak varchar(100) NULL
)
GO
CREATE UNIQUE INDEX tbKSNRetListesi_idx_gsm ON tbKSNRetListesi (gsm)
GO
