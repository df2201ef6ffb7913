#pragma once

#include "platform/data/ConnectionParams.h"

#include <QString>

// The statements of the registry, gateway account and authorised user frames and dialogs, in one place so
// that their SQL Server texts can be checked. Values always go in as ":name" parameters.
namespace AdminSql {

// Registry lists: every column but the password, which a list has no use for.
inline QString registryList()
{
    return QStringLiteral("SELECT id, sunucu, kullanici_adi, veritabani, aktif FROM tbKSNVeriTabani");
}
inline QString activeRegistryList()
{
    return registryList() + QStringLiteral("\nWHERE tbKSNVeriTabani.aktif=1");
}
inline QString registryEntry()
{
    return QStringLiteral("SELECT * FROM tbKSNVeriTabani WHERE id = :id");
}

inline QString gatewayAccount()
{
    return QStringLiteral("SELECT * FROM tbKSNSMSAyarlari");
}

inline QString users()
{
    return QStringLiteral("SELECT * FROM tbKSNYetkiliKullanici");
}
inline QString user()
{
    return QStringLiteral("SELECT * FROM tbKSNYetkiliKullanici WHERE tbKSNYetkiliKullanici.id = :id");
}
// The stores of a user with their ERP descriptions. Codes compare as the ERP's Turkish_CI_AS collation
// compares them, without regard to letter case; SQLite has to be told.
inline QString storesOfUser(Provider provider)
{
    return QStringLiteral("SELECT depo_kodu, tbDepo.sAciklama FROM tbKSNYetkiliKullaniciDepo\n"
                          "JOIN tbDepo ON tbKSNYetkiliKullaniciDepo.depo_kodu = tbDepo.sDepo") +
           (provider == Provider::Sqlite ? QStringLiteral(" COLLATE NOCASE") : QString()) +
           QStringLiteral("\nWHERE tbKSNYetkiliKullaniciDepo.yetkili_kullanici_id = :yetkili_kullanici_id");
}
// The ERP's stores that have a code, by description.
inline QString erpStores()
{
    return QStringLiteral("SELECT sDepo, sAciklama FROM tbDepo \n"
                          "WHERE RTRIM(tbDepo.sDepo) <> '' \n"
                          "ORDER BY sAciklama");
}
inline QString storeRowsOfUser()
{
    return QStringLiteral(
        "SELECT * FROM tbKSNYetkiliKullaniciDepo WHERE yetkili_kullanici_id = :yetkili_kullanici_id");
}
inline QString deleteStoreRowsOfUser()
{
    return QStringLiteral(
        "DELETE FROM tbKSNYetkiliKullaniciDepo WHERE yetkili_kullanici_id = :yetkili_kullanici_id");
}
inline QString insertStoreRowOfUser()
{
    return QStringLiteral("INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) "
                          "VALUES (:yetkili_kullanici_id, :depo_kodu)");
}

} // namespace AdminSql
