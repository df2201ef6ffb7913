#pragma once

#include "RuleFrame.h"

// Messages on the customer's special days: the birthday, the wedding anniversary and the children's
// birthdays, each switched on by itself with its own time of day and text.
class TfrOzelGunler : public RuleFrame
{
    Q_OBJECT
public:
    explicit TfrOzelGunler(const FrameContext &context, QWidget *parent = nullptr);

    CheckBox10 *chkDogumGunu;
    QLabel *lblDogumGunuSaat;
    NullableTimeEdit *edtDogumGunu;
    QPlainTextEdit *mmoDogumGunu;
    CheckBox10 *chkEvlilikYildonumu;
    QLabel *lblEvlilikSaat;
    NullableTimeEdit *edtEvlilik;
    QPlainTextEdit *mmoEvlilik;
    CheckBox10 *chkCocuklarinDogumGunu;
    QLabel *lblCocuklarinDogumGunuSaat;
    NullableTimeEdit *edtCocuklarinDogumGunu;
    QPlainTextEdit *mmoCocuklarinDogumGunu;

protected:
    QString problem() const override;
};
