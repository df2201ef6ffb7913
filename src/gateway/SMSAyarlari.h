#pragma once

#include <QString>

class Connection;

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

// Reads the account anew from the first row of tbKSNSMSAyarlari on `connection` (the ERP database); an empty
// column gives an empty text (0 for SMSTipi), an empty table an empty account. Throws DatabaseError.
TSMSAyarlari readGatewayAccount(Connection &connection);
