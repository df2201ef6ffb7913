-- The tables of an ERP database. One object per batch: a batch that fails because its object exists is
-- skipped and the next one runs.
CREATE TABLE [dbo].[tbKSNAlisVeris] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [aktif] int NULL,
    [gonderme_tipi] int NULL,
    [dakika] int NULL,
    [saat] datetime NULL,
    [tutar_min] money NULL,
    [tutar_max] money NULL,
    [adet_min] int NULL,
    [adet_max] int NULL,
    [mesaj] text COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNGecikmisOdeme] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [aktif] int NULL,
    [saat] datetime NULL,
    [geciken_gun] int NULL,
    [tutar_min] money NULL,
    [tutar_max] money NULL,
    [mesaj] text COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNListe] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [mesaj_grubu] int NULL CONSTRAINT [DF__tbKSNList__mesaj__633CDD53] DEFAULT ((0)),
    [gsm] text COLLATE Turkish_CI_AS NULL,
    [mesaj] text COLLATE Turkish_CI_AS NULL,
    [durum] int NULL CONSTRAINT [DF__tbKSNList__durum__6431018C] DEFAULT ((0)),
    [rapor_id] varchar(50) COLLATE Turkish_CI_AS NULL,
    [aciklama] text COLLATE Turkish_CI_AS NULL,
    [hemen_gonder] int NULL,
    [gonderme_baslangic] datetime NULL,
    [gonderme_bitis] datetime NULL,
    [sms_sayisi] int NULL CONSTRAINT [DF__tbKSNList__sms_s__6248B91A] DEFAULT ((0)),
    [kayit_tarihi] datetime NULL CONSTRAINT [DF__tbKSNList__kayit__652525C5] DEFAULT (getdate()),
    [gonderme_tarihi] datetime NULL,
    [originator] varchar(50) COLLATE Turkish_CI_AS NULL,
    [sms_tipi] int NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE NONCLUSTERED INDEX [tbKSNListe_idx_durum] ON [dbo].[tbKSNListe] ([durum] ASC) ON [PRIMARY]
GO
CREATE NONCLUSTERED INDEX [tbKSNListe_idx_rapor] ON [dbo].[tbKSNListe] ([rapor_id] ASC) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNOzelGun] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [dogum_gunu_gonder] int NULL,
    [dogum_gunu_saat] datetime NULL,
    [dogum_gunu_mesaj] text COLLATE Turkish_CI_AS NULL,
    [evlilik_yildonumu_gonder] int NULL,
    [evlilik_yildonumu_saat] datetime NULL,
    [evlilik_yildonumu_mesaj] text COLLATE Turkish_CI_AS NULL,
    [cocuk_dogum_gunu_gonder] int NULL,
    [cocuk_dogum_gunu_saat] datetime NULL,
    [cocuk_dogum_gunu_mesaj] text COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNOzelGunMusteri] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [dogum_gunu_musteri_sinifi] varchar(10) COLLATE Turkish_CI_AS NULL,
    [dogum_gunu_musteri_sinifi_degeri] text COLLATE Turkish_CI_AS NULL,
    [evlilik_yildonumu_musteri_sinifi] varchar(10) COLLATE Turkish_CI_AS NULL,
    [evlilik_yildonumu_musteri_sinifi_degeri] text COLLATE Turkish_CI_AS NULL,
    [cocuklarin_dogum_gunu_musteri_sinifi] varchar(10) COLLATE Turkish_CI_AS NULL,
    [cocuklarin_dogum_gunu_musteri_sinifi_degeri] text COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNPerakende] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [aktif] int NULL,
    [gonderme_tipi] int NULL,
    [saat1_saat] datetime NULL,
    [saat2_saat] datetime NULL,
    [saat3_saat] datetime NULL,
    [saat1_aktif] int NULL,
    [saat2_aktif] int NULL,
    [saat3_aktif] int NULL,
    [net_satis_gonder] int NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
EXEC sys.sp_addextendedproperty @name = N'MS_Description', @value = N'0=Saat basi, 1=belirli saatlerde',
    @level0type = N'SCHEMA', @level0name = N'dbo',
    @level1type = N'TABLE', @level1name = N'tbKSNPerakende',
    @level2type = N'COLUMN', @level2name = N'gonderme_tipi'
GO
CREATE TABLE [dbo].[tbKSNRapor] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [rapor_id] varchar(50) COLLATE Turkish_CI_AS NULL,
    [gsm] varchar(20) COLLATE Turkish_CI_AS NULL,
    [sonuc] int NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE NONCLUSTERED INDEX [tbKSNRapor_idx_rapor] ON [dbo].[tbKSNRapor] ([rapor_id] ASC) ON [PRIMARY]
GO
CREATE NONCLUSTERED INDEX [tbKSNRapor_idx_sonuc] ON [dbo].[tbKSNRapor] ([sonuc] ASC) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNSMSAyarlari] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [kullanici_adi] varchar(50) COLLATE Turkish_CI_AS NULL,
    [parola] varchar(255) COLLATE Turkish_CI_AS NULL,
    [kanal_kodu] varchar(50) COLLATE Turkish_CI_AS NULL,
    [version] varchar(50) COLLATE Turkish_CI_AS NULL,
    [developer] varchar(50) COLLATE Turkish_CI_AS NULL,
    [originator] varchar(50) COLLATE Turkish_CI_AS NULL,
    [sms_tipi] int NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNSonKontrol] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [ozel_gunler] datetime NULL,
    [perakende_satis] datetime NULL,
    [taksit_hatirlatma] datetime NULL,
    [alisveris_sonrasi] datetime NULL,
    [gecikmis_odeme] datetime NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNSorguListesi] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [adi] varchar(50) NULL,
    [xml] text NULL,
    [parent_id] int NULL,
    [otomatik_calistir] bit NULL,
    [period] int NULL,
    [period_birim] int NULL,
    [saat] datetime NULL,
    [son_gonderme_tarihi] datetime NULL,
    [son_gorunum] image NULL,
    [mesaj] text NULL,
    [cep_telefonu_alani] varchar(25) NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNTaksit] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [aktif] int NULL,
    [saat] datetime NULL,
    [kalan_gun] int NULL,
    [mesaj] text COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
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
CREATE TABLE [dbo].[tbKSNYetkiliKullanici] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [adi] varchar(50) COLLATE Turkish_CI_AS NULL,
    [soyadi] varchar(50) COLLATE Turkish_CI_AS NULL,
    [cep_telefonu] varchar(15) COLLATE Turkish_CI_AS NULL,
    [depo_listesi] varchar(255) COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNYetkiliKullaniciDepo] (
    [id] int IDENTITY (1, 1) NOT NULL,
    [yetkili_kullanici_id] int NULL,
    [depo_kodu] char(4) COLLATE Turkish_CI_AS NULL,
    PRIMARY KEY CLUSTERED ([id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNOnOdemeliSiparis] (
    [Id] int IDENTITY (1, 1) NOT NULL,
    [aktif] int NULL,
    [saat] datetime NULL,
    [mesaj] text NULL,
    PRIMARY KEY CLUSTERED ([Id] ASC) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[tbKSNOnOdemeliSiparisGonderilen] (
    [Id] int IDENTITY (1, 1) NOT NULL,
    [SiparisId] int NULL,
    PRIMARY KEY CLUSTERED ([Id] ASC) ON [PRIMARY]
) ON [PRIMARY]
GO
