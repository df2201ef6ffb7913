/*
 * Builds three alike sections from the sections table, each as one grid column holding a switch, a
 * time caption, a time editor, a message caption and a message. Column names come from each
 * prefix, such as "dogum_gunu_saat". Member pointers store the created widgets in the frame's
 * named fields. Each switch enables only its own column.
 */
#include "OzelGunlerFrame.h"

#include "RuleChecks.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One section: the prefix of its columns, its caption, and its editors by name and member.
struct Section
{
    QString prefix;
    QString caption;
    QString check, timeLabel, time, message;
    // These pointers to members let one loop fill all twelve named fields of the frame.
    CheckBox10 *TfrOzelGunler::*checkMember;
    QLabel *TfrOzelGunler::*timeLabelMember;
    NullableTimeEdit *TfrOzelGunler::*timeMember;
    QPlainTextEdit *TfrOzelGunler::*messageMember;
};

using F = TfrOzelGunler;
// Table order is grid column order: birthday in column 0, anniversary in 1, children's birthdays
// in 2.
const Section sections[] = {
    {u"dogum_gunu"_s, u"Doğum Gününde SMS Gönder"_s, u"chkDogumGunu"_s, u"lblDogumGunuSaat"_s,
     u"edtDogumGunu"_s, u"mmoDogumGunu"_s, &F::chkDogumGunu, &F::lblDogumGunuSaat, &F::edtDogumGunu,
     &F::mmoDogumGunu},
    {u"evlilik_yildonumu"_s, u"Evlilik Yıldönümünde SMS Gönder"_s, u"chkEvlilikYildonumu"_s,
     u"lblEvlilikSaat"_s, u"edtEvlilik"_s, u"mmoEvlilik"_s, &F::chkEvlilikYildonumu, &F::lblEvlilikSaat,
     &F::edtEvlilik, &F::mmoEvlilik},
    {u"cocuk_dogum_gunu"_s, u"Çocukların Doğum Gününde SMS Gönder"_s, u"chkCocuklarinDogumGunu"_s,
     u"lblCocuklarinDogumGunuSaat"_s, u"edtCocuklarinDogumGunu"_s, u"mmoCocuklarinDogumGunu"_s,
     &F::chkCocuklarinDogumGunu, &F::lblCocuklarinDogumGunuSaat, &F::edtCocuklarinDogumGunu,
     &F::mmoCocuklarinDogumGunu},
};

} // namespace

TfrOzelGunler::TfrOzelGunler(const FrameContext &context, QWidget *parent)
    : RuleFrame(context,
                {u"frOzelGunler"_s, u"qryOzelGunler"_s, u"dsOzelGunler"_s, u"tbKSNOzelGun"_s, u"id"_s,
                 u"Özel Günler"_s, u"btnSMSAyarlarKaydet"_s, u"btnSMSAyarlarVazgec"_s, RuleKind::OzelGunler},
                parent)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    body()->addLayout(grid);
    int column = 0;
    for (const Section &s : sections) {
        // The bound column is the prefix plus a suffix, for example "evlilik_yildonumu_gonder".
        CheckBox10 *check = checkBox(s.check, s.caption, s.prefix + u"_gonder"_s);
        NullableTimeEdit *time = timeEdit(s.time, s.prefix + u"_saat"_s);
        // The third argument gives the caption the object name from the table, such as
        // "lblEvlilikSaat".
        QLabel *timeLabel = label(u"Mesaj Saati"_s, time, s.timeLabel);
        const Message message = messageEditor(s.message, s.prefix + u"_mesaj"_s);
        this->*s.checkMember = check;
        this->*s.timeLabelMember = timeLabel;
        this->*s.timeMember = time;
        this->*s.messageMember = message.editor;
        grid->addWidget(check, 0, column);
        grid->addWidget(timeLabel, 1, column);
        grid->addWidget(time, 2, column, Qt::AlignLeft);
        grid->addWidget(message.label, 3, column);
        grid->addWidget(message.editor, 4, column);
        // The "Mesaj Metni" label stays enabled.
        QPlainTextEdit *text = message.editor;
        // The lambda captures its own section's widgets by value, so each switch changes only its
        // own column even though the loop variables move on.
        whenChanged(check, [check, timeLabel, time, text] {
            enable({timeLabel, time, text}, check->isChecked());
        });
        ++column;
    }
    start();
}

QString TfrOzelGunler::problem() const
{
    return ozelGunlerProblem(values());
}
