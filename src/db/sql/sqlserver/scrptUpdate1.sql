-- Brings the tables of an older ERP database up to date, and adds the tables that came later (the opt-out
-- list); each batch fails harmlessly where it is done. The reports count tbKSNListe by kayit_tarihi with each
-- message's latest tbKSNRapor row from these two indexes alone; the covering kayit_tarihi index replaces the
-- narrow one of earlier versions.
CREATE TABLE [dbo].[tbKSNAlisverisGonderilen] (
    [AlisVerisId] char(20) COLLATE Turkish_CI_AS NOT NULL,
    CONSTRAINT [tbKSNAlisverisGonderilen_pk] PRIMARY KEY CLUSTERED ([AlisVerisId] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
ALTER TABLE tbKSNSMSAyarlari ALTER COLUMN parola VARCHAR (255)
GO
CREATE NONCLUSTERED INDEX [tbKSNListe_idx_kayit_tarihi_durum] ON [dbo].[tbKSNListe] ([kayit_tarihi] ASC) INCLUDE ([durum], [mesaj_grubu], [rapor_id]) ON [PRIMARY]
GO
DROP INDEX [tbKSNListe_idx_kayit_tarihi] ON [dbo].[tbKSNListe]
GO
CREATE NONCLUSTERED INDEX [tbKSNRapor_idx_rapor_sonuc] ON [dbo].[tbKSNRapor] ([rapor_id] ASC, [id] DESC) INCLUDE ([sonuc]) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNRetListesi] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [gsm] varchar(20) COLLATE Turkish_CI_AS NULL,
    [kayit_tarihi] datetime NULL CONSTRAINT [DF__tbKSNRetL__kayit] DEFAULT (getdate()),
    [kaynak] varchar(100) COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE UNIQUE NONCLUSTERED INDEX [tbKSNRetListesi_idx_gsm] ON [dbo].[tbKSNRetListesi] ([gsm] ASC) ON [PRIMARY]
GO
ALTER TABLE [dbo].[tbKSNSonKontrol] ADD [on_odemeli_siparis] datetime NULL
GO
CREATE UNIQUE NONCLUSTERED INDEX [tbKSNOnOdemeliSiparisGonderilen_idx_siparis] ON [dbo].[tbKSNOnOdemeliSiparisGonderilen] ([SiparisId] ASC) ON [PRIMARY]
GO
ALTER TABLE [dbo].[tbKSNListe] ADD [talep_sahibi] varchar(64) COLLATE Turkish_CI_AS NULL
GO
ALTER TABLE [dbo].[tbKSNListe] ADD [talep_bitis] datetime NULL
GO
