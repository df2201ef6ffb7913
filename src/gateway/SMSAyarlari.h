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
