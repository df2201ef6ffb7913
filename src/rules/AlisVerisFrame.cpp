/*
 * Builds the after-purchase rule frame on RuleFrame. Each editor is created bound to its column of
 * the rule row, then laid out, and the enable rules are attached before start() runs last. The
 * main switch enables every editor, and the send-type rule then narrows the minute and time
 * editors to the chosen type, so those two follow both the switch and the type. problem() judges
 * the current values with alisVerisProblem. beforePost fills the range bounds and the minute count
 * before the row is stored.
 */
#include "AlisVerisFrame.h"

#include "RuleChecks.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/NumberEdits.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrAlisVeris::TfrAlisVeris(const FrameContext &context, QWidget *parent)
    : RuleFrame(context,
                {u"frAlisVeris"_s, u"qryAlisVeris"_s, u"dsAlisVeris"_s, u"tbKSNAlisVeris"_s, u"id"_s,
                 u"Alış Veriş Sonrası"_s, u"btnAlisVerisKaydet"_s, u"btnAlisVerisVazgec"_s,
                 RuleKind::AlisVeris},
                parent)
{
    chkAlisVerisAktif = checkBox(u"chkAlisVerisAktif"_s, u"Alış verişten sonra mesaj gönder"_s, u"aktif"_s);
    // The button group's ids are what sendTypeRule compares with kAfterMinutes and kAfterTime.
    const RadioGroup sendTypes = radioGroup(
        u"rgGondermeTipi"_s, {u"Belirli bir süre sonra (dakika)"_s, u"Belirli bir saatten sonra"_s},
        u"gonderme_tipi"_s);
    rgGondermeTipi = sendTypes.widget;
    FSendType = sendTypes.buttons;
    edtDakika = integerEdit(u"edtDakika"_s, u"dakika"_s);
    edtSaat = timeEdit(u"edtSaat"_s, u"saat"_s);
    edtTutarMin = currencyEdit(u"edtTutarMin"_s, u"tutar_min"_s);
    edtTutarMax = currencyEdit(u"edtTutarMax"_s, u"tutar_max"_s);
    edtAdetMin = integerEdit(u"edtAdetMin"_s, u"adet_min"_s);
    edtAdetMax = integerEdit(u"edtAdetMax"_s, u"adet_max"_s);
    const Message message = messageEditor(u"mmoMesaj"_s, u"mesaj"_s);
    mmoMesaj = message.editor;

    // The minutes and the time stand beside the send types they belong to.
    auto *sendType = new QHBoxLayout;
    auto *beside = new QVBoxLayout;
    beside->addWidget(edtDakika);
    beside->addWidget(edtSaat);
    sendType->addWidget(rgGondermeTipi);
    sendType->addLayout(beside);
    sendType->addStretch();
    auto *ranges = new QHBoxLayout;
    ranges->addWidget(rangeBox(u"Tutar Aralığı"_s, edtTutarMin, edtTutarMax));
    ranges->addWidget(rangeBox(u"Adet Aralığı"_s, edtAdetMin, edtAdetMax));
    body()->addWidget(chkAlisVerisAktif);
    body()->addLayout(sendType);
    body()->addLayout(ranges);
    body()->addWidget(message.label);
    body()->addWidget(mmoMesaj);

    whenChanged(chkAlisVerisAktif, [this] { mainSwitchRule(); });
    whenChanged(FSendType, [this] { sendTypeRule(); });
    start();
}

void TfrAlisVeris::mainSwitchRule()
{
    enable({rgGondermeTipi, edtDakika, edtSaat, edtTutarMin, edtTutarMax, edtAdetMin, edtAdetMax, mmoMesaj},
           chkAlisVerisAktif->isChecked());
    // enable() has just turned on both the minute and the time editors; this call switches off the
    // one the chosen type does not use. For example, with the switch on and kAfterTime chosen, the
    // minute editor is disabled again.
    sendTypeRule();
}

void TfrAlisVeris::sendTypeRule()
{
    // The send types are open to choice only while the rule is on; so are their editors.
    const bool on = chkAlisVerisAktif->isChecked();
    // With no option checked, checkedId() is -1, so both editors stay disabled.
    edtDakika->setEnabled(on && FSendType->checkedId() == kAfterMinutes);
    edtSaat->setEnabled(on && FSendType->checkedId() == kAfterTime);
}

QString TfrAlisVeris::problem() const
{
    return alisVerisProblem(values());
}

void TfrAlisVeris::beforePost()
{
    defaultBounds(RuleRange::Amount, u"tutar_min"_s, u"tutar_max"_s);
    defaultBounds(RuleRange::Count, u"adet_min"_s, u"adet_max"_s);
    // An empty minute count is taken as 0, and stored so.
    const RuleRow row = values();
    // The type is tested for emptiness first, so a row with no send type keeps its empty minute
    // count.
    if (!row.isEmpty(u"gonderme_tipi"_s) && row.value(u"gonderme_tipi"_s).toInt() == kAfterMinutes &&
        row.isEmpty(u"dakika"_s))
        setValue(u"dakika"_s, 0);
}
