-- Brings the tables of an older ERP database up to date; each batch fails harmlessly where it is done.
CREATE TABLE [dbo].[tbKSNAlisverisGonderilen] (
    [AlisVerisId] char(20) COLLATE Turkish_CI_AS NOT NULL,
    CONSTRAINT [tbKSNAlisverisGonderilen_pk] PRIMARY KEY CLUSTERED ([AlisVerisId] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
ALTER TABLE tbKSNSMSAyarlari ALTER COLUMN parola VARCHAR (255)
GO
