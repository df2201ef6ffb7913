/*
 * Shows the opt-out list as a grid over a query on tbKSNRetListesi, with a toolbar above it. The
 * constructor creates the table if it is missing, sets up the query, grid and toolbar, and opens
 * the query last. Typed numbers and imported files both go through addNumbers. addNumbers hands
 * them to addToOptOutList, refreshes the query and reports the counts. Deletion works on the
 * grid's selected rows, and export writes the grid to a file. The search box turns whatever is
 * typed into the digits stored in gsm before filtering.
 */
#include "RetListesiFrame.h"

#include "db/Schema.h"
#include "gateway/RetListesi.h"
#include "gateway/SMSConstV2.h"
#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/XlsFileName.h"
#include "platform/xls/Workbook.h"
#include "shell/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a named button with a theme icon and its caption beside the icon, and places it on the
// bar, which becomes its parent.
QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption, const QString &icon)
{
    auto *button = named(new QToolButton(bar), name);
    button->setText(caption);
    button->setIcon(QIcon::fromTheme(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}

} // namespace

TfrRetListesi::TfrRetListesi(const FrameContext &context, QWidget *parent)
    : QWidget(parent),
      qryRetListesi(named(new QueryDataSet(context.conSMS, this), QStringLiteral("qryRetListesi"))),
      tvRetListesi(new DataGrid(context.dialogs, QStringLiteral("tvRetListesi"), this)), FContext(context)
{
    setObjectName(QStringLiteral("frRetListesi"));
    // A database registered before the list existed gets its table now.
    if (!context.conSMS.database().tables().contains(QStringLiteral("tbKSNRetListesi"), Qt::CaseInsensitive))
        TablolariOlustur(context.conSMS);

    auto *bar = new QToolBar(this);
    bar->setMovable(false);
    btnEkle =
        toolButton(bar, QStringLiteral("btnEkle"), QStringLiteral("&Ekle..."), QStringLiteral("list-add"));
    btnSil = toolButton(bar, QStringLiteral("btnSil"), QStringLiteral("Sil"), QStringLiteral("list-remove"));
    bar->addSeparator();
    btnIceAktar = toolButton(bar, QStringLiteral("btnIceAktar"), QStringLiteral("İçe Aktar..."),
                             QStringLiteral("document-import"));
    btnDisaAktar = toolButton(bar, QStringLiteral("btnDisaAktar"), QStringLiteral("Dışa Aktar..."),
                              QStringLiteral("document-export"));
    bar->addSeparator();
    edtAra = named(new QLineEdit(bar), QStringLiteral("edtAra"));
    edtAra->setPlaceholderText(QStringLiteral("Numara ara"));
    edtAra->setClearButtonEnabled(true);
    edtAra->setMaximumWidth(220);
    bar->addWidget(edtAra);

    // Rows come sorted by number. The id column is the key given with the update table, so rows
    // can be told apart even though the grid hides id.
    qryRetListesi->setSql(
        QStringLiteral("SELECT id, gsm, kayit_tarihi, kaynak FROM tbKSNRetListesi ORDER BY gsm"));
    qryRetListesi->setUpdateTable(QStringLiteral("tbKSNRetListesi"), QStringLiteral("id"));
    // id is needed for the key but is hidden, and the user cannot bring it back through column
    // customisation.
    tvRetListesi->addColumn(QStringLiteral("id"), {}, GridColumn::Hidden | GridColumn::NotCustomisable);
    tvRetListesi->addColumn(QStringLiteral("gsm"), QStringLiteral("GSM"));
    tvRetListesi->addColumn(QStringLiteral("kayit_tarihi"), QStringLiteral("Eklenme Tarihi"));
    tvRetListesi->addColumn(QStringLiteral("kaynak"), QStringLiteral("Kaynak"));
    tvRetListesi->setMultiSelect(true);
    tvRetListesi->setOperatorGrouping(false);
    tvRetListesi->setFooterVisible(true);
    // The footer counts rows by the gsm column; the given text is what it shows for an empty list.
    tvRetListesi->addFooterSummary(QStringLiteral("gsm"), GridSummary::Count,
                                   QStringLiteral("Kayıt Sayısı = 0"));
    // Starting widths for the three visible columns only; the hidden id column gets none.
    for (const auto &[field, width] :
         {std::pair(u"gsm", 160), std::pair(u"kayit_tarihi", 160), std::pair(u"kaynak", 260)})
        tvRetListesi->setColumnWidth(QString::fromUtf16(field), width);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(tvRetListesi, 1);

    connect(btnEkle, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrRetListesi::btnEkleClick));
    connect(btnSil, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrRetListesi::btnSilClick));
    connect(btnIceAktar, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrRetListesi::btnIceAktarClick));
    connect(btnDisaAktar, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrRetListesi::btnDisaAktarClick));
    // The search matches part of a number as it is kept, however it is typed: without the leading 0 or
    // the country code of a Turkish mobile.
    connect(edtAra, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Trace: "0532..." matches "0", which is removed, leaving "532...". "90532..." matches
        // "905", and all but its final 5 is removed, leaving "532...". The 5 stays because it is
        // the first digit of the number as stored.
        static const QRegularExpression prefix(QStringLiteral("^(0+|0*905)"));
        // The plus of "+90" is dropped separately, so "+90532..." is handled like "90532...".
        QString digits = TelefonFiltrele(text).remove(u'+');
        if (const QRegularExpressionMatch m = prefix.match(digits); m.hasMatch())
            digits.remove(0, m.capturedLength() - (m.captured().endsWith(u'5') ? 1 : 0));
        // Filters on the gsm column only; the date and source columns are not searched.
        tvRetListesi->setTextFilter(QStringLiteral("gsm"), digits);
    });

    // The grid is bound to the data set before the query opens, so it receives the first rows.
    tvRetListesi->setDataSet(qryRetListesi);
    qryRetListesi->open();
}

void TfrRetListesi::btnEkleClick()
{
    // Modal and on the stack. Its child widgets are destroyed with it when the method returns,
    // after their text has been read.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmRetListesiEkle"));
    dialog.setWindowTitle(QStringLiteral("Ret Listesine Ekle"));
    auto *mmoNumaralar = named(new QPlainTextEdit(&dialog), QStringLiteral("mmoNumaralar"));
    mmoNumaralar->setPlaceholderText(QStringLiteral("Her satıra bir numara yazınız ya da yapıştırınız."));
    auto *edtKaynak =
        named(new QLineEdit(QStringLiteral("Elle giriş"), &dialog), QStringLiteral("edtKaynak"));
    auto *btnTamam = named(new QPushButton(QStringLiteral("&Tamam"), &dialog), QStringLiteral("btnTamam"));
    auto *btnVazgec = named(new QPushButton(QStringLiteral("&Vazgeç"), &dialog), QStringLiteral("btnVazgec"));
    connect(btnTamam, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Numaralar"), mmoNumaralar);
    form->addRow(QStringLiteral("Kaynak"), edtKaynak);
    form->addRow(dialogButtons(dialog, btnTamam, btnVazgec));
    dialog.resize(360, 320);
    if (FContext.dialogs.exec(dialog) != QDialog::Accepted)
        return;
    // Newline, semicolon, comma and tab separate entries, and empty pieces are skipped. A space is
    // no separator, so "0532 123 45 67" stays one entry. Whether an entry is a number is left to
    // addToOptOutList, which reports the ones that are not.
    static const QRegularExpression separators(QStringLiteral("[\\n;,\\t]"));
    // The source defaults to "Elle giriş" and is trimmed; the user may replace it.
    addNumbers(mmoNumaralar->toPlainText().split(separators, Qt::SkipEmptyParts),
               edtKaynak->text().trimmed());
}

void TfrRetListesi::btnSilClick()
{
    // Nothing is selected: say so, and ask no question.
    if (tvRetListesi->selectedDataRows().isEmpty()) {
        FContext.dialogs.information(
            QStringLiteral("Lütfen silinecek numaraları seçiniz ve tekrar deneyiniz!"));
        return;
    }
    if (!FContext.dialogs.question(
            QStringLiteral("Seçili numaraları ret listesinden silmek istediğinizden emin misiniz?")))
        return;
    // The commit runs only after every selected row is deleted. An exception from
    // deleteSelectedRows skips the commit.
    Transaction transaction(FContext.conSMS);
    tvRetListesi->deleteSelectedRows();
    transaction.commit();
}

void TfrRetListesi::btnIceAktarClick()
{
    const QString fileName =
        FContext.dialogs.openFileName(QStringLiteral("Ret Listesi İçe Aktar"),
                                      QStringLiteral("Excel ve CSV Dosyaları (*.xls *.xlsx *.csv)"));
    // An empty name means the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    QStringList numbers;
    QStringList notes;
    try {
        // WaitCursor lives inside the try block. It is gone before the catch handler or the final
        // report shows a message.
        const WaitCursor wait;
        // The numbers are the first column of the first sheet; a heading is no number and is reported.
        const SheetCells cells = WorkbookReader::open(fileName)->readSheet(0);
        notes = cells.warnings;
        // A sheet with no columns yields no rows, so value(row, 0) is never read on it.
        for (int row = 0; row < cells.rowCount && cells.columnCount > 0; ++row) {
            const QVariant &value = cells.value(row, 0);
            // Numeric cells come as doubles. With 'f' and no decimals, 5321234567 becomes
            // "5321234567" rather than the default "5.32123e+09". Any other cell is taken as text,
            // headings included.
            numbers.append(value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 0)
                                                               : value.toString());
        }
    } catch (const FileError &e) {
        FContext.dialogs.information(e.message());
        return;
    }
    // The source recorded for each number is the file's name without its folder.
    addNumbers(numbers, QFileInfo(fileName).fileName(), notes);
}

void TfrRetListesi::btnDisaAktarClick()
{
    // Offers "Ret Listesi.xls" as the name; an empty result means the dialog was cancelled.
    const QString fileName = askXlsFileName(FContext.dialogs, QStringLiteral("Ret Listesi Dışa Aktar"),
                                            QStringLiteral("Ret Listesi.xls"));
    if (fileName.isEmpty())
        return;
    try {
        tvRetListesi->exportWithProgress(fileName);
    } catch (const FileError &e) {
        FContext.dialogs.information(e.message());
    }
}

void TfrRetListesi::addNumbers(const QStringList &numbers, const QString &kaynak, const QStringList &notes)
{
    OptOutAddition added;
    {
        const WaitCursor wait;
        added = addToOptOutList(FContext.conSMS, numbers, kaynak);
        // Re-reads the query so the grid shows the new rows and the footer count includes them.
        qryRetListesi->refresh();
    }
    QString report = QStringLiteral("%1 numara eklendi, %2 numara zaten listedeydi.")
                         .arg(added.added)
                         .arg(added.alreadyListed);
    // At most five invalid values are listed. With seven, five appear, followed by ", ...", while
    // the count still says 7.
    if (!added.invalid.isEmpty())
        report += QStringLiteral("\n%1 değer telefon numarası değil: %2")
                      .arg(added.invalid.size())
                      .arg(added.invalid.mid(0, 5).join(QStringLiteral(", ")) +
                           (added.invalid.size() > 5 ? QStringLiteral(", ...") : QString()));
    // Notes from reading the file, if any, each go on their own line after the counts.
    for (const QString &note : notes)
        report += u'\n' + note;
    FContext.dialogs.information(report);
}
