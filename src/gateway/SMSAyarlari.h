#pragma once

#include <QString>

// The gateway account of the active ERP database: the single row of tbKSNSMSAyarlari.
struct TSMSAyarlari
{
    QString KullaniciAdi;
    QString Parola;
    QString KanalKodu;
    QString Developer;
    QString Version;
    QString Originator;
    int SMSTipi = 0;
};

class Connection;

// The account of the database `connection` is open on; empty when tbKSNSMSAyarlari has no row. Throws
// DatabaseError.
TSMSAyarlari SMSAyarlariOku(Connection &connection);
