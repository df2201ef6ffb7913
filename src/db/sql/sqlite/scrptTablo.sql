-- The tables of an ERP database, as in the SQL Server script: one statement per batch, a batch that
-- fails because its object exists is skipped. Column types keep the SQL Server names, which the data layer
-- reads to type the fields; "integer PRIMARY KEY AUTOINCREMENT" is the identity (ids are never reused);
-- date-times are ISO 8601 text, "yyyy-MM-dd HH:mm:ss.zzz" in local time, which compares as plain text.
CREATE TABLE tbKSNAlisVeris (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    aktif int NULL,
    gonderme_tipi int NULL,
    dakika int NULL,
    saat datetime NULL,
    tutar_min money NULL,
    tutar_max money NULL,
    adet_min int NULL,
    adet_max int NULL,
    mesaj text NULL
)
GO
CREATE TABLE tbKSNGecikmisOdeme (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    aktif int NULL,
    saat datetime NULL,
    geciken_gun int NULL,
    tutar_min money NULL,
    tutar_max money NULL,
    mesaj text NULL
)
GO
CREATE TABLE tbKSNListe (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    mesaj_grubu int NULL CONSTRAINT DF__tbKSNList__mesaj__633CDD53 DEFAULT 0,
    gsm text NULL,
    mesaj text NULL,
    durum int NULL CONSTRAINT DF__tbKSNList__durum__6431018C DEFAULT 0,
    rapor_id varchar(50) NULL,
    aciklama text NULL,
    hemen_gonder int NULL,
    gonderme_baslangic datetime NULL,
    gonderme_bitis datetime NULL,
    sms_sayisi int NULL CONSTRAINT DF__tbKSNList__sms_s__6248B91A DEFAULT 0,
    kayit_tarihi datetime NULL
        CONSTRAINT DF__tbKSNList__kayit__652525C5 DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')),
    gonderme_tarihi datetime NULL,
    originator varchar(50) NULL,
    sms_tipi int NULL
)
GO
CREATE INDEX tbKSNListe_idx_durum ON tbKSNListe (durum)
GO
CREATE INDEX tbKSNListe_idx_rapor ON tbKSNListe (rapor_id)
GO
CREATE TABLE tbKSNOzelGun (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    dogum_gunu_gonder int NULL,
    dogum_gunu_saat datetime NULL,
    dogum_gunu_mesaj text NULL,
    evlilik_yildonumu_gonder int NULL,
    evlilik_yildonumu_saat datetime NULL,
    evlilik_yildonumu_mesaj text NULL,
    cocuk_dogum_gunu_gonder int NULL,
    cocuk_dogum_gunu_saat datetime NULL,
    cocuk_dogum_gunu_mesaj text NULL
)
GO
CREATE TABLE tbKSNOzelGunMusteri (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    dogum_gunu_musteri_sinifi varchar(10) NULL,
    dogum_gunu_musteri_sinifi_degeri text NULL,
    evlilik_yildonumu_musteri_sinifi varchar(10) NULL,
    evlilik_yildonumu_musteri_sinifi_degeri text NULL,
    cocuklarin_dogum_gunu_musteri_sinifi varchar(10) NULL,
    cocuklarin_dogum_gunu_musteri_sinifi_degeri text NULL
)
GO
CREATE TABLE tbKSNPerakende (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    aktif int NULL,
    gonderme_tipi int NULL, -- 0=Saat basi, 1=belirli saatlerde
    saat1_saat datetime NULL,
    saat2_saat datetime NULL,
    saat3_saat datetime NULL,
    saat1_aktif int NULL,
    saat2_aktif int NULL,
    saat3_aktif int NULL,
    net_satis_gonder int NULL
)
GO
CREATE TABLE tbKSNRapor (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    rapor_id varchar(50) NULL,
    gsm varchar(20) NULL,
    sonuc int NULL
)
GO
CREATE INDEX tbKSNRapor_idx_rapor ON tbKSNRapor (rapor_id)
GO
CREATE INDEX tbKSNRapor_idx_sonuc ON tbKSNRapor (sonuc)
GO
CREATE TABLE tbKSNSMSAyarlari (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    kullanici_adi varchar(50) NULL,
    parola varchar(255) NULL,
    kanal_kodu varchar(50) NULL,
    version varchar(50) NULL,
    developer varchar(50) NULL,
    originator varchar(50) NULL,
    sms_tipi int NULL
)
GO
CREATE TABLE tbKSNSonKontrol (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    ozel_gunler datetime NULL,
    perakende_satis datetime NULL,
    taksit_hatirlatma datetime NULL,
    alisveris_sonrasi datetime NULL,
    gecikmis_odeme datetime NULL
)
GO
CREATE TABLE tbKSNSorguListesi (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    adi varchar(50) NULL,
    xml text NULL,
    parent_id int NULL,
    otomatik_calistir bit NULL,
    period int NULL,
    period_birim int NULL,
    saat datetime NULL,
    son_gonderme_tarihi datetime NULL,
    son_gorunum image NULL,
    mesaj text NULL,
    cep_telefonu_alani varchar(25) NULL
)
GO
CREATE TABLE tbKSNTaksit (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    aktif int NULL,
    saat datetime NULL,
    kalan_gun int NULL,
    mesaj text NULL
)
GO
CREATE TABLE tbKSNVeriTabani (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    sunucu varchar(50) NULL,
    kullanici_adi varchar(50) NULL,
    parola varchar(50) NULL,
    veritabani varchar(50) NULL,
    aktif int NULL
)
GO
CREATE TABLE tbKSNYetkiliKullanici (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    adi varchar(50) NULL,
    soyadi varchar(50) NULL,
    cep_telefonu varchar(15) NULL,
    depo_listesi varchar(255) NULL
)
GO
CREATE TABLE tbKSNYetkiliKullaniciDepo (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    yetkili_kullanici_id int NULL,
    depo_kodu char(4) NULL
)
GO
CREATE TABLE tbKSNOnOdemeliSiparis (
    Id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    aktif int NULL,
    saat datetime NULL,
    mesaj text NULL
)
GO
CREATE TABLE tbKSNOnOdemeliSiparisGonderilen (
    Id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    SiparisId int NULL
)
GO
