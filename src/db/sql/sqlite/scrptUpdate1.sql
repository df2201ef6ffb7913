-- Brings the tables of an older database up to date. The SQL Server script also widens
-- tbKSNSMSAyarlari.parola; SQLite does not limit varchar lengths, so nothing is needed for that here. The
-- reports count tbKSNListe by kayit_tarihi with each message's latest tbKSNRapor row from these two indexes
-- alone; the covering kayit_tarihi index replaces the narrow one of earlier versions.
CREATE TABLE tbKSNAlisverisGonderilen (
    AlisVerisId char(20) NOT NULL,
    CONSTRAINT tbKSNAlisverisGonderilen_pk PRIMARY KEY (AlisVerisId)
)
GO
CREATE INDEX tbKSNListe_idx_kayit_tarihi_durum ON tbKSNListe (kayit_tarihi, durum, mesaj_grubu, rapor_id)
GO
DROP INDEX tbKSNListe_idx_kayit_tarihi
GO
CREATE INDEX tbKSNRapor_idx_rapor_sonuc ON tbKSNRapor (rapor_id, id, sonuc)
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
ALTER TABLE tbKSNSonKontrol ADD COLUMN on_odemeli_siparis datetime NULL
GO
CREATE UNIQUE INDEX tbKSNOnOdemeliSiparisGonderilen_idx_siparis ON tbKSNOnOdemeliSiparisGonderilen (SiparisId)
GO
ALTER TABLE tbKSNListe ADD COLUMN talep_sahibi varchar(64) NULL
GO
ALTER TABLE tbKSNListe ADD COLUMN talep_bitis datetime NULL
GO
