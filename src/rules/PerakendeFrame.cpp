/*
 * Builds the retail turnover frame: a main switch, a two-option send type, three hour slots placed
 * inside the radio group under its second option, and a net sales switch. The main switch enables
 * the options, the slots, their times and the net sales switch. Each slot's check then enables
 * only its own time.
 */
#include "PerakendeFrame.h"

#include "RuleChecks.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrPerakende::TfrPerakende(const FrameContext &context, QWidget *parent)
    : RuleFrame(context,
                {u"frPerakende"_s, u"qryPerakende"_s, u"dsPerakende"_s, u"tbKSNPerakende"_s, u"id"_s,
                 u"Perakende Satış SMS Bilgileri"_s, u"btnSMSAyarlarKaydet"_s, u"btnSMSAyarlarVazgec"_s,
                 RuleKind::Perakende},
                parent)
{
    chkPerakendeSatis = checkBox(u"chkPerakendeSatis"_s, u"Ciroyu depo yetkililerine gönder"_s, u"aktif"_s);
    rgGondermeTipi =
        radioGroup(u"rgGondermeTipi"_s, {u"Saat Başı Gönder"_s, u"Sadece Belli Saatlerde Gönder"_s},
                   u"gonderme_tipi"_s, 2)
            .widget;
    chkSaat1 = checkBox(u"chkSaat1"_s, u"Saat 1"_s, u"saat1_aktif"_s);
    chkSaat2 = checkBox(u"chkSaat2"_s, u"Saat 2"_s, u"saat2_aktif"_s);
    chkSaat3 = checkBox(u"chkSaat3"_s, u"Saat 3"_s, u"saat3_aktif"_s);
    edtSaat1 = timeEdit(u"edtSaat1"_s, u"saat1_saat"_s);
    edtSaat2 = timeEdit(u"edtSaat2"_s, u"saat2_saat"_s);
    edtSaat3 = timeEdit(u"edtSaat3"_s, u"saat3_saat"_s);
    chkNetSatis = checkBox(u"chkNetSatis"_s, u"Net Satış Gönder"_s, u"net_satis_gonder"_s);

    auto *hours = new QGridLayout;
    // The 20-pixel left margin indents the hour slots under the option they belong to.
    hours->setContentsMargins(20, 0, 0, 0);
    int row = 0;
    // The slots take rows 0 to 2, with each check in column 0 and its time in column 1.
    for (auto [slot, time] :
         {std::pair(chkSaat1, edtSaat1), std::pair(chkSaat2, edtSaat2), std::pair(chkSaat3, edtSaat3)}) {
        hours->addWidget(slot, row, 0);
        hours->addWidget(time, row++, 1);
    }
    // Column 2 takes the spare width, so the checks and times keep their own size.
    hours->setColumnStretch(2, 1);
    // The hours belong to "Sadece Belli Saatlerde Gönder": they stand under it.
    qobject_cast<QGridLayout *>(rgGondermeTipi->layout())->addLayout(hours, 1, 1);
    body()->addWidget(chkPerakendeSatis);
    body()->addWidget(rgGondermeTipi);
    body()->addWidget(chkNetSatis);

    whenChanged(chkPerakendeSatis, [this] { mainSwitchRule(); });
    whenChanged(chkSaat1, [this] { slotRule(chkSaat1, edtSaat1); });
    whenChanged(chkSaat2, [this] { slotRule(chkSaat2, edtSaat2); });
    whenChanged(chkSaat3, [this] { slotRule(chkSaat3, edtSaat3); });
    start();
}

void TfrPerakende::mainSwitchRule()
{
    // The options rather than their box, which also holds the hours and their own rules.
    for (QRadioButton *option : rgGondermeTipi->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        option->setEnabled(chkPerakendeSatis->isChecked());
    enable({chkSaat1, chkSaat2, chkSaat3, edtSaat1, edtSaat2, edtSaat3, chkNetSatis},
           chkPerakendeSatis->isChecked());
}

void TfrPerakende::slotRule(CheckBox10 *slot, NullableTimeEdit *time)
{
    // The time follows only its own slot check; the main switch is not consulted here.
    time->setEnabled(slot->isChecked());
}

QString TfrPerakende::problem() const
{
    return perakendeProblem(values());
}
