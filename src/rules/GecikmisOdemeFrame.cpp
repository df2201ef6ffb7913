/*
 * Builds the overdue-payment rule frame: a switch, a send time, an overdue day count, an amount
 * range and a message, each bound to its column. The switch alone enables or disables all the
 * other editors. problem() judges the values with gecikmisOdemeProblem, and beforePost fills the
 * amount bounds before the row is stored.
 */
#include "GecikmisOdemeFrame.h"

#include "RuleChecks.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/NumberEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrGecikmisOdeme::TfrGecikmisOdeme(const FrameContext &context, QWidget *parent)
    : RuleFrame(context,
                {u"frGecikmisOdeme"_s, u"qryGecikmisOdeme"_s, u"dsGecikmisOdeme"_s, u"tbKSNGecikmisOdeme"_s,
                 u"id"_s, u"Gecikmiş Ödeme Hatırlatmaları"_s, u"btnGecikmisOdemeKaydet"_s,
                 u"btnGecikmisOdemeVazgec"_s, RuleKind::GecikmisOdeme},
                parent)
{
    chkGecikmisOdeme = checkBox(u"chkGecikmisOdeme"_s, u"Gecikmiş ödemeler için SMS gönder"_s, u"aktif"_s);
    edtSaat = timeEdit(u"edtSaat"_s, u"saat"_s);
    // Only this editor passes WriteMode::OnFocusOut; the others use the default write mode.
    edtGecikenGun = integerEdit(u"edtGecikenGun"_s, u"geciken_gun"_s, DataBinder::WriteMode::OnFocusOut);
    edtTutarMin = currencyEdit(u"edtTutarMin"_s, u"tutar_min"_s);
    edtTutarMax = currencyEdit(u"edtTutarMax"_s, u"tutar_max"_s);
    const Message message = messageEditor(u"mmoMesaj"_s, u"mesaj"_s);
    mmoMesaj = message.editor;

    auto *form = new QFormLayout;
    // The fields stay at their size hint instead of stretching across the frame.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(label(u"Mesaj gönderme saati"_s, edtSaat), edtSaat);
    form->addRow(label(u"Gecikme Süresi (gün)"_s, edtGecikenGun), edtGecikenGun);
    body()->addWidget(chkGecikmisOdeme);
    body()->addLayout(form);
    body()->addWidget(rangeBox(u"Tutar Aralığı"_s, edtTutarMin, edtTutarMax));
    body()->addWidget(message.label);
    body()->addWidget(mmoMesaj);

    whenChanged(chkGecikmisOdeme, [this] { mainSwitchRule(); });
    start();
}

void TfrGecikmisOdeme::mainSwitchRule()
{
    // The message label is left out, so it stays enabled.
    enable({edtSaat, edtGecikenGun, edtTutarMin, edtTutarMax, mmoMesaj}, chkGecikmisOdeme->isChecked());
}

QString TfrGecikmisOdeme::problem() const
{
    return gecikmisOdemeProblem(values());
}

void TfrGecikmisOdeme::beforePost()
{
    defaultBounds(RuleRange::Amount, u"tutar_min"_s, u"tutar_max"_s);
}
