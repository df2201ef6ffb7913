#pragma once

#include <QList>
#include <QString>

// Message group of a queued message, stored in tbKSNListe.mesaj_grubu. The panel writes mgHarici and
// mgMusteri; the other groups come from the background executor.
enum TMesajGrubu : int
{
    mgNone = 0,
    mgHarici = 1,
    mgMusteri = 2,
    mgPerakende = 3,
    mgDogumGunu = 4,
    mgEvlilikYildonumu = 5,
    mgCocuklarinDogumGunu = 6,
    mgTaksit = 7,
    mgAlisVeris = 8,
    mgGecikmisOdeme = 9,
    mgOnOdemeliSiparis = 10,
};

// Message status, stored in tbKSNListe.durum.
enum TMesajDurumu : int
{
    mdBeklemede = 0,        // queued, never sent: the only status a sender picks up by itself
    mdGonderildi = 1,       // accepted by the gateway
    mdHata = 2,             // rejected by the gateway, or not sent at all (the reason in aciklama)
    mdRaporAlindi = 3,      // delivery report received
    mdSonucuBilinmiyor = 4, // being sent, or sent without a readable answer: resent only by the operator
    mdSirada = 5,           // queued by a send in progress, not yet sent: back to 0 when its sender died
};

// Labels of the stored codes. They take the value as read from the database; a code without a label of
// its own gives a null string unless said otherwise.

// The message group as the message list shows it; any other code (mgOnOdemeliSiparis too) is "Bilimiyor".
QString groupListLabel(int mesajGrubu);
// The message group as the reports show it; any other code is "Bilinmiyor".
QString groupReportLabel(int mesajGrubu);
// The caption of the message list button that lists a status.
QString statusButtonCaption(int durum);
// The status as the detail report shows it.
QString statusReportLabel(int durum);
// The delivery result of tbKSNRapor.sonuc as the summary report shows it.
QString deliveryResultLabel(int sonuc);
// The SMS type of sms_tipi (1 SMS, 2 Flash SMS).
QString smsTypeLabel(int smsTipi);

// The six placeholders every message text may carry, with the descriptions the template list shows.
struct MessagePlaceholder
{
    QString text;
    QString description;
};
const QList<MessagePlaceholder> &messagePlaceholders();

// The message text with the six placeholders replaced (letter case ignored), one after another over the
// whole text, and the result escaped for XML.
QString MesajMetniHazirla(const QString &AMesaj, const QString &AMusteriAdi, const QString &AMusteriSoyadi,
                          const QString &AMusteriCocuguAdi, const QString &AMusteriCocuguSoyadi,
                          const QString &ATarih, const QString &ATutar);

// A text made by MesajMetniHazirla as the customer reads it: its five escapes undone.
QString readableMessage(const QString &AMesaj);

// The "+" signs and ASCII digits of a phone number, in their order.
QString TelefonFiltrele(const QString &ATelefon);

// Filters ATelefon in place and tells whether it is a mobile number that can be messaged; a long number
// gets a leading "+".
bool GSMKontrol(QString &ATelefon);
