-- Brings the tables of an older database up to date. The SQL Server script also widens
-- tbKSNSMSAyarlari.parola; SQLite does not limit varchar lengths, so nothing is needed for that here.
CREATE TABLE tbKSNAlisverisGonderilen (
    AlisVerisId char(20) NOT NULL,
    CONSTRAINT tbKSNAlisverisGonderilen_pk PRIMARY KEY (AlisVerisId)
)
GO
CREATE INDEX tbKSNListe_idx_kayit_tarihi ON tbKSNListe (kayit_tarihi)
GO
