#pragma once

#include "RuleFrame.h"

// A message to the customer when a prepaid order is approved.
class TfrOnOdemeliSiparis : public RuleFrame
{
    Q_OBJECT
public:
    explicit TfrOnOdemeliSiparis(const FrameContext &context, QWidget *parent = nullptr);

    CheckBox10 *chkOnOdemeliSiparis;
    // Bound but never shown: the frame neither shows nor changes the stored time.
    NullableTimeEdit *edtSaat;
    QPlainTextEdit *mmoMesaj;

protected:
    QString problem() const override;

private:
    void mainSwitchRule();
};
