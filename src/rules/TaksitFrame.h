#pragma once

#include "RuleFrame.h"

// Reminders of instalments falling due, some days ahead, at a time of day.
class TfrTaksit : public RuleFrame
{
    Q_OBJECT
public:
    explicit TfrTaksit(const FrameContext &context, QWidget *parent = nullptr);

    CheckBox10 *chkTaksit;
    NullableTimeEdit *edtSaat;
    IntegerEdit *edtKalanGun;
    QPlainTextEdit *mmoMesaj;

protected:
    QString problem() const override;

private:
    void mainSwitchRule();
};
