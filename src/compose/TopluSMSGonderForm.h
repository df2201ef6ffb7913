#pragma once

#include "compose/MessageTemplate.h"
#include "compose/SendReview.h"
#include "shell/FrameContext.h"

#include <QDialog>
#include <functional>

class BackgroundJob;
class DataGrid;
class DataSet;
class LookupComboBox;
class MemTable;
class NullableDateTimeEdit;
class PhoneCountLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SendReviewPanel;

// The bulk send dialog: one SMS per recipient of a copy of a result grid. The operator picks the phone
// column, writes the text with {{...}} placeholders named after the grid's column captions, chooses when it
// is delivered and sends; each recipient's text is filled from what the grid shows for that recipient.
// The copy may be edited, cut down and added to on the "Alıcı Listesi" tab without touching the caller's.
class TfrmTopluSMSGonder : public QDialog
{
    Q_OBJECT
public:
    // Copies the fields and rows of `ADataSet` and, when `ATableView` is given, its columns and view
    // settings (otherwise one column per field). `AGSMFieldName` preselects the phone column when there is
    // such a column; `AMesaj` is the starting text. Messages are queued on the context's conSMS and sent to
    // its gateway. Throws DatabaseError when the account settings cannot be read.
    TfrmTopluSMSGonder(const FrameContext &context, QWidget *AOwner, const DataSet &ADataSet,
                       const DataGrid *ATableView, const QString &AGSMFieldName = {},
                       const QString &AMesaj = {});

    // Whether the placeholders of a message text can be read: every "{{" closed by a later "}}", and no
    // "}}" that closes nothing before a "{{".
    static bool SablonKontrol(const QString &AMesaj);

    // "Önizle": checks the entries and shows the review of every recipient's message on the "Önizle" tab.
    void btnOnizleClick();

    // "&Gönder": checks the entries, builds one message per recipient and reviews them (without a current
    // review first, it asks before leaving flagged recipients out), and starts sending the messages the
    // review lets go on a thread of its own, on a connection of its own to conSMS's database. The form stays
    // usable: the bar shows the messages sent of all, "İptal" stops the send after the request in flight. The
    // outcome is reported when the send ends; an error that ended it is shown as an error.
    void btnGonderClick();
    // "Test Gönder": sends the first selected recipient's message (the focused or first one when none is
    // selected) to the number in edtTestGSM, which is remembered for the user, under the external group;
    // an accepted test reads "Test" in tbKSNListe.
    void btnTestGonderClick();
    bool isSending() const { return FSendJob != nullptr; }

    // The messages a send queues: one per data row of the recipient grid in display order, all groups
    // expanded, filtered rows left out; each text filled for its recipient and escaped. Advances
    // pbProgress row by row.
    TSMSItemList buildMessageList();
    // Whether every recipient gets the same text: the message holds no "{{".
    bool oneToMany() const;
    // The review on the "Önizle" tab while it holds for the text, the phone column, the commercial tick
    // and the recipient rows; none otherwise.
    SendReview *currentReview();

Q_SIGNALS:
    // A send ended and its outcome was shown.
    void sendFinished();

protected:
    // Not while a send runs: its rows must get their answers. A typed text that would be lost is asked about.
    void reject() override;

private:
    void buildSmsTab(QWidget *page);
    void fillPlaceholders();
    void mmoMesajChange();
    void showPhoneCount();
    // The data rows of the recipient grid in display order, all groups expanded, an open edit posted.
    QList<int> recipientRows();
    // Walks `rows` of the recipient grid, handing each row's message and whether its text has a gap to
    // `each`; advances pbProgress row by row.
    void composeMessages(const QList<int> &rows, const std::function<void(TSMSItem, bool)> &each);
    // Builds the review of the current entries and shows it. Throws DatabaseError when the opt-out list
    // cannot be read.
    void buildReview();
    // The shown review no longer holds.
    void reviewOutdated();
    void rbSonraGonderToggled(bool checked);
    // The message of the first entry check that fails; empty when all pass.
    QString inputRefusal() const;
    // Starts sending the list in the background.
    void startSending(TSMSItemList list);
    void sendingEnded(const QString &report, const QString &error);
    QList<MessageTemplate::Placeholder> placeholders() const;

    const FrameContext FContext;
    MemTable *mdtAlici;
    MemTable *mdtSablon;

    QWidget *cxTabSheet1;
    QWidget *tsAliciListesi;
    DataGrid *tvAlici;
    QRadioButton *rbHemenGonder = nullptr;
    QRadioButton *rbSonraGonder = nullptr;
    QLabel *lblSMSBaslangic = nullptr;
    NullableDateTimeEdit *edtMesajBaslangic = nullptr;
    LookupComboBox *cbbGSM = nullptr;
    QLabel *lblMesaj = nullptr;
    PhoneCountLabel *lblSmsParts = nullptr;
    QCheckBox *chkTicariIleti = nullptr;
    QLineEdit *edtTestGSM = nullptr;
    QPushButton *btnTestGonder = nullptr;
    QPlainTextEdit *mmoMesaj = nullptr;
    DataGrid *tvSablon = nullptr;
    QProgressBar *pbProgress;
    QTabWidget *FPages;
    SendReviewPanel *tsOnizle;
    QPushButton *btnOnizle;
    QPushButton *btnGonder;
    QPushButton *btnIptal;
    QPushButton *btnKapat;
    BackgroundJob *FSendJob = nullptr;
    // The recipient rows the shown review was built from.
    QList<int> FReviewedRows;
    // The text given or last sent: closing does not ask about it.
    QString FKeptText;
};
