-- Brings the tables of an older ERP database up to date (the reports read tbKSNListe by kayit_tarihi);
-- each batch fails harmlessly where it is done.
CREATE TABLE [dbo].[tbKSNAlisverisGonderilen] (
    [AlisVerisId] char(20) COLLATE Turkish_CI_AS NOT NULL,
    CONSTRAINT [tbKSNAlisverisGonderilen_pk] PRIMARY KEY CLUSTERED ([AlisVerisId] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
ALTER TABLE tbKSNSMSAyarlari ALTER COLUMN parola VARCHAR (255)
GO
CREATE NONCLUSTERED INDEX [tbKSNListe_idx_kayit_tarihi] ON [dbo].[tbKSNListe] ([kayit_tarihi] ASC) ON [PRIMARY]
GO
