/*
 * Builds the prepaid-order approval frame with a switch and a message text. The time editor and
 * its label are created and bound but hidden, and they are never added to the layout. problem()
 * only requires a text while the switch is on.
 */
#include "OnOdemeliSiparisFrame.h"

#include "RuleChecks.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrOnOdemeliSiparis::TfrOnOdemeliSiparis(const FrameContext &context, QWidget *parent)
    : RuleFrame(context,
                {u"frOnOdemeliSiparis"_s, u"qryOnOdemeliSiparis"_s, u"dsOnOdemeliSiparis"_s,
                 u"tbKSNOnOdemeliSiparis"_s, u"Id"_s, u"Ön Ödemeli Sipariş Onay"_s,
                 u"btnGecikmisOdemeKaydet"_s, u"btnGecikmisOdemeVazgec"_s, RuleKind::OnOdemeliSiparis},
                parent)
{
    chkOnOdemeliSiparis =
        checkBox(u"chkOnOdemeliSiparis"_s, u"Ön Ödemeli Sipariş Onaylandığında SMS Gönder"_s, u"aktif"_s);
    edtSaat = timeEdit(u"edtSaat"_s, u"saat"_s);
    edtSaat->hide();
    // The label is hidden as well, so no caption is left standing for the hidden editor.
    label(u"Mesaj gönderme saati"_s, edtSaat)->hide();
    const Message message = messageEditor(u"mmoMesaj"_s, u"mesaj"_s);
    mmoMesaj = message.editor;

    body()->addWidget(chkOnOdemeliSiparis);
    body()->addWidget(message.label);
    body()->addWidget(mmoMesaj);

    whenChanged(chkOnOdemeliSiparis, [this] { mainSwitchRule(); });
    start();
}

void TfrOnOdemeliSiparis::mainSwitchRule()
{
    enable({edtSaat, mmoMesaj}, chkOnOdemeliSiparis->isChecked());
}

QString TfrOnOdemeliSiparis::problem() const
{
    return onOdemeliSiparisProblem(values());
}
