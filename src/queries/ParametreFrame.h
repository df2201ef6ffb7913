#pragma once

#include "queries/ParameterEntry.h"

#include <QFrame>

class CheckComboBox;
class Connection;
class CurrencyEdit;
class FloatEdit;
class IntegerEdit;
class LookupComboBox;
class NullableDateEdit;
class NullableDateTimeEdit;
class NullableTimeEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QueryDataSet;

// The editor of one query parameter: its label and the one editor its data type calls for. The caller sets
// the lookup fields and the stored value, then calls Prepare once; IsValid and EditValue then give the
// operator's entry as the SQL text that replaces the parameter's placeholder. Regional settings are those
// of the default QLocale.
class TfrParametre : public QFrame
{
    Q_OBJECT
public:
    TfrParametre(Connection &conSMS, QWidget *AOwner, const QString &AParamType, bool AIsLookup,
                 bool AMultiSelect);

    QString ParamType() const { return FParamType; }
    bool IsLookup() const { return FKind.lookup; }
    bool MultiSelect() const { return FKind.multiSelect; }
    QString LookupSQL() const { return FLookupSQL; }
    void setLookupSQL(const QString &value) { FLookupSQL = value; }
    QString LookupKey() const { return FLookupKey; }
    void setLookupKey(const QString &value) { FLookupKey = value; }
    QString LookupDisplay() const { return FLookupDisplay; }
    void setLookupDisplay(const QString &value) { FLookupDisplay = value; }
    QString Value() const { return FValue; }
    void setValue(const QString &value) { FValue = value; }
    // Null for a data type the frame does not know.
    QWidget *Editor() const { return FEditor; }

    // Runs the lookup query when there is one (its DatabaseError is not caught) and fills the editor from
    // Value. A value that does not convert goes to the debug output; the editor then keeps its first state.
    void Prepare();
    // Whether the entry may be used. Throws Error "Bilinmeyen veri tipi" for an unknown data type.
    bool IsValid() const;
    // The entry as SQL text; empty when it cannot be rendered. A query saved from a run stores it.
    QString EditValue() const;
    // The entry as it replaces the placeholder in the query run on the frame's connection: EditValue, with
    // dates and times in the form that connection's provider compares correctly.
    QString SqlValue() const;

    QLabel *lblAciklama;
    // Only the editor of the frame's data type exists; the others stay null.
    QLineEdit *edtTextEdit = nullptr;
    LookupComboBox *cbbSingleLookup = nullptr;
    CheckComboBox *ccbMultiLookupEdit = nullptr;
    NullableDateEdit *edtDateEdit = nullptr;
    QComboBox *cbbBoolEdit = nullptr;
    IntegerEdit *edtIntEdit = nullptr;
    FloatEdit *edtFloatEdit = nullptr;
    NullableTimeEdit *edtTimeEdit = nullptr;
    CurrencyEdit *edtCurrencyEdit = nullptr;
    NullableDateTimeEdit *edtDateTimeEdit = nullptr;
    QueryDataSet *qryLookup;

private:
    QWidget *createEditor();
    void fillLookup();
    void readValue();
    // The operator's entry as a value (ParameterEntry.h), and the editor set to one.
    QVariant entry() const;
    void setEntry(const QVariant &entry);

    Connection &FConnection;
    const QString FParamType;
    const ParameterKind FKind;
    QString FLookupSQL;
    QString FLookupKey;
    QString FLookupDisplay;
    QString FValue;
    QWidget *FEditor = nullptr;
};
