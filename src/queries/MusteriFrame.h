#pragma once

#include "shell/FrameContext.h"

#include <QWidget>
#include <memory>
#include <optional>

class BackgroundJob;
struct DataField;
class DataGrid;
class DataTreeList;
class QGroupBox;
class QLabel;
class QPushButton;
class QueryDataSet;
class ProgressStrip;
class QVBoxLayout;
struct QueryResult;
class TXMLOzelSorguType;
class TfrParametre;

// The customer query tab: the saved queries of the ERP database as a tree, the parameter editors of the
// focused query, its result grid, the Excel export and the hand-over of the result to the bulk send form.
// A run can be saved as a new query below the one that was run, with its parameter values, its grid
// layout and an automatic schedule; queries are added from XML files and deleted, never changed in place.
// Errors while showing a query reach the general error handler. A run and an export work in the
// background, each with a progress strip and "İptal"; the rest of the tab stays usable meanwhile.
class TfrMusteri : public QWidget
{
    Q_OBJECT
public:
    // Opens the query list on context.conSMS; the first query is shown from the event loop.
    explicit TfrMusteri(const FrameContext &context, QWidget *parent = nullptr);

    // The id of the query last run without error here; -1 until then.
    int SonSorguId() const { return FSonSorguId; }
    void setSonSorguId(int value);

    // Rebuilds the parameter editors for the current query.
    void SorguGoster();
    // The current query's SQL with the parameters' values; none, after the message, when one is invalid.
    std::optional<QString> SorguSQLGetir();
    // The current query's document with the parameters' values as its values; none when one is invalid.
    std::optional<QString> SorguXMLGetir();

    // Starts the run on the frame's own connection to the ERP database; the result replaces the grid's
    // only once it is complete. A run that fails or is cancelled leaves the last result and says so.
    void btnSorgulaClick();
    void btnKaydetClick();
    void btnEkleClick();
    void btnSilClick();
    // Writes the result grid as it is now, in the background.
    void btnExcelClick();
    void btnMusteriSMSClick();

    QueryDataSet *const qrySorguListesi;
    QueryDataSet *const qrySorgu;
    QGroupBox *const gbSorguListesi;
    QPushButton *const btnEkle;
    QPushButton *const btnSil;
    QPushButton *const btnKaydet;
    DataTreeList *const tvSorguListesi;
    // When the chosen query runs automatically next; empty for one without an automatic run.
    QLabel *const lblSonrakiCalisma;
    QGroupBox *const gbParametre;
    QPushButton *const btnSorgula;
    QGroupBox *const gbSorguSonucu;
    DataGrid *const tvSorgu;
    QPushButton *const btnExcel;
    QPushButton *const btnMusteriSMS;
    ProgressStrip *pnlQueryProgress;
    ProgressStrip *pnlExportProgress;

    bool isQueryRunning() const;
    bool isExporting() const;

private:
    void setUpLayout();
    void attachFocusHandler();
    void showNextRun();
    TXMLOzelSorguType currentDocument() const;
    // The editor frame of parameter `index`, if it exists.
    TfrParametre *parameterFrame(int index) const;
    // Asks every parameter in order; the first that is not valid is reported and false returned.
    bool parametersValid(const TXMLOzelSorguType &document);
    // One column per result field, placeholder columns hidden, counted under the first shown.
    void addResultColumns(const QList<DataField> &fields);
    // The run that ended: its result shown, or why not.
    void runEnded(const QString &error);
    void exportEnded();
    void showRunFailure(const QString &error);

    // What a run in the background was started with, for when it ends.
    struct Run
    {
        int id = -1;
        QString name;
        QString sql;
        QByteArray layout;
        std::shared_ptr<QueryResult> result;
    };

    const FrameContext FContext;
    BackgroundJob *const FQueryJob;
    BackgroundJob *const FExportJob;
    int FSonSorguId = -1;
    QVBoxLayout *FParameterLayout = nullptr;
    QMetaObject::Connection FFocusHandler;
    Run FRun;
};
