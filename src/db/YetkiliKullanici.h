#pragma once

#include <QString>
#include <QStringList>

class Connection;

// An authorised user as it is stored: a row of tbKSNYetkiliKullanici and the ERP stores whose reports
// the user gets (tbKSNYetkiliKullaniciDepo), in the active ERP database.
struct YetkiliKullanici
{
    int id = -1; // -1: a user not stored yet
    QString adi;
    QString soyadi;
    QString cepTelefonu;
    QStringList depoKodlari;
};

// Stores the user (a new row when its id is -1) and replaces the user's store rows with its stores, in
// their order, all in one transaction; returns the user's id. Throws DatabaseError, having stored nothing.
int storeYetkiliKullanici(Connection &connection, const YetkiliKullanici &user);
