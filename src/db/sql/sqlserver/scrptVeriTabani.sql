-- The registry of ERP databases, in the program database. Fails harmlessly when it exists.
CREATE TABLE [dbo].[tbKSNVeriTabani] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [sunucu] varchar(50) COLLATE Turkish_CI_AS NULL,
    [kullanici_adi] varchar(50) COLLATE Turkish_CI_AS NULL,
    [parola] varchar(50) COLLATE Turkish_CI_AS NULL,
    [veritabani] varchar(50) COLLATE Turkish_CI_AS NULL,
    [aktif] int NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
