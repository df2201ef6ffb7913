#pragma once

#include "NullableEdit.h"

// A whole number, written without digit grouping, with spin buttons.
class IntegerEdit final : public NullableEdit
{
    Q_OBJECT
public:
    explicit IntegerEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    QVariant parse(const QString &text) const override;
    QString format(const QVariant &value) const override;
    QVariant convert(const QVariant &value) const override;
    bool isInputCharacter(QChar c) const override;
    QString widestText() const override;
    StepEnabled stepEnabled() const override;
};

// A floating-point number, written with up to 15 significant digits, with spin buttons.
class FloatEdit final : public NullableEdit
{
    Q_OBJECT
public:
    explicit FloatEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    QVariant parse(const QString &text) const override;
    QString format(const QVariant &value) const override;
    QVariant convert(const QVariant &value) const override;
    bool isInputCharacter(QChar c) const override;
    QString widestText() const override;
    StepEnabled stepEnabled() const override;
};

// An amount of money, written with digit grouping and two decimals.
class CurrencyEdit final : public NullableEdit
{
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

protected:
    QVariant parse(const QString &text) const override;
    QString format(const QVariant &value) const override;
    QVariant convert(const QVariant &value) const override;
    bool isInputCharacter(QChar c) const override;
    QString widestText() const override;
};
