/*
 * Drives the placeholder window TfrmSMSSablon with real widgets under GoogleTest. It checks the
 * window's captions and six rows, Ctrl+C copying, and the Ekle button following whichever editor
 * last had the focus. It also checks insertion at that editor's caret and that the main window's
 * command keeps a single instance. The helpers give the focus through an active window, select
 * rows and flush deferred deletes: the window deletes itself when it closes, and a QPointer to it
 * reads null only after DeferredDelete events are delivered. The fixture resets the shared fake
 * dialogs before each test and closes and deletes every visible template window after it, so none
 * leaks into the next test.
 */
#include "app/ERPSMSMain.h"
#include "compose/SablonListesiForm.h"
#include "shell/HeaderFrame.h"
#include "support/FakeDialogs.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shows and activates the window, and fails the test if the window system never makes it active.
// Focus changes and key clicks need an active window, so every focus step goes through here.
void activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Gives `widget` the focus, its window made active first.
void focus(QWidget *widget)
{
    // setFocus only takes hold on a widget whose window is active, so the window is activated
    // first. The check afterwards catches focus that went anywhere else.
    activate(*widget->window());
    widget->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), widget);
}

// Delivers pending DeferredDelete events for all objects, so a window that scheduled its own
// deletion on close is really gone and any QPointer to it reads null.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Keeps only visible top-level template windows. A closed window that still awaits deletion is
// skipped, so TearDown and the single-instance test count only what the user sees.
QList<TfrmSMSSablon *> openTemplateWindows()
{
    QList<TfrmSMSSablon *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TfrmSMSSablon *>(widget); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// Makes the row current at the given column and checks that it is the only selected item, so later
// copy or insert steps act on exactly that row. Column 1 puts the current cell in the description
// column.
void selectRow(TfrmSMSSablon &window, int row, int column = 0)
{
    QTreeWidgetItem *item = window.lvSablon->topLevelItem(row);
    window.lvSablon->setCurrentItem(item, column);
    ASSERT_EQ(window.lvSablon->selectedItems(), QList<QTreeWidgetItem *>{item});
}

// Another window of the program with the editors the template list reacts to.
class EditorWindow : public QWidget
{
public:
    // Lays the four editors out in one parent. The read-only plain memo and the single-line editor
    // are the focus targets for which Ekle is expected to stay disabled.
    EditorWindow()
    {
        readOnlyMemo->setReadOnly(true);
        auto *layout = new QVBoxLayout(this);
        for (QWidget *editor : {static_cast<QWidget *>(memo), static_cast<QWidget *>(richMemo),
                                static_cast<QWidget *>(readOnlyMemo), static_cast<QWidget *>(line)})
            layout->addWidget(editor);
    }

    QPlainTextEdit *memo = new QPlainTextEdit(this);
    QTextEdit *richMemo = new QTextEdit(this);
    QPlainTextEdit *readOnlyMemo = new QPlainTextEdit(this);
    QLineEdit *line = new QLineEdit(this);
};

class SablonListesiTest : public ::testing::Test
{
protected:
    // The FakeDialogs instance outlives every test, so its recorded messages and queued answers
    // are cleared before each one.
    void SetUp() override { FakeDialogs::installed().reset(); }
    void TearDown() override
    {
        // Closes every visible template window, including one the main window opened, then
        // delivers the deferred deletes so openTemplateWindows finds nothing in the next test.
        for (TfrmSMSSablon *window : openTemplateWindows())
            window->close();
        runDeferredDeletes();
    }

    // A template window of its own, shown; closed by TearDown when the test leaves it open.
    static TfrmSMSSablon &newWindow()
    {
        // Has no parent and lives on the heap, because the window is expected to delete itself on
        // close; TearDown closes it if the test does not.
        auto *window = new TfrmSMSSablon(nullptr);
        window->show();
        return *window;
    }
};

} // namespace

TEST_F(SablonListesiTest, ListsTheSixPlaceholdersWithTheirDescriptions)
{
    TfrmSMSSablon &window = newWindow();
    EXPECT_EQ(window.windowTitle(), u"SMS Şablonları"_s);
    EXPECT_EQ(window.header->lblCaption->text(), u"SMS Şablonları"_s);
    EXPECT_EQ(window.header->lblDescription->text(),
              u"Lütfen kullanmak istediğiniz şablonu seçiniz ve Ekle düğmesine basınız."_s);
    EXPECT_EQ(window.Label1->text(), u"Ctrl + C tuşu ile seçili şablonu kopyalayabilirsiniz."_s);
    EXPECT_EQ(window.btnEkle->text(), u"&Ekle"_s);
    EXPECT_EQ(window.btnKapat->text(), u"&Kapat"_s);
    EXPECT_EQ(window.lvSablon->headerItem()->text(0), u"Şablon"_s);
    EXPECT_EQ(window.lvSablon->headerItem()->text(1), u"Açıklama"_s);

    // Each row pairs a placeholder with its description, and the order is checked as well: the
    // list must show these pairs top to bottom.
    const QStringList expected[] = {
        {u"{{MusteriAdi}}"_s, u"Müşteri adı"_s},
        {u"{{MusteriSoyadi}}"_s, u"Müşteri soyadı"_s},
        {u"{{MusteriCocuguAdi}}"_s, u"Müşterinin çocuğunun adı"_s},
        {u"{{MusteriCocuguSoyadi}}"_s, u"Müşterinin çocuğunun soyadı"_s},
        {u"{{Tarih}}"_s, u"Taksit/Ödeme tarihi"_s},
        {u"{{Tutar}}"_s, u"Taksit/Ödeme tutarı"_s},
    };
    ASSERT_EQ(window.lvSablon->topLevelItemCount(), int(std::size(expected)));
    for (int row = 0; row < int(std::size(expected)); ++row) {
        const QTreeWidgetItem *item = window.lvSablon->topLevelItem(row);
        EXPECT_EQ((QStringList{item->text(0), item->text(1)}), expected[row]) << row;
    }
    // The longest placeholder fits its column.
    EXPECT_GE(window.lvSablon->columnWidth(0),
              window.lvSablon->fontMetrics().horizontalAdvance(u"{{MusteriCocuguSoyadi}}"_s));
}

TEST_F(SablonListesiTest, CtrlCCopiesTheSelectedPlaceholderAndNothingWithoutSelection)
{
    TfrmSMSSablon &window = newWindow();
    focus(window.lvSablon);
    // The system clipboard is shared with everything else on the machine, so each check first sets
    // or reads a known value instead of assuming an empty clipboard.
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Standing in the description column still copies the placeholder.
    selectRow(window, 4, 1);
    QTest::keyClick(window.lvSablon, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), u"{{Tarih}}"_s);

    // Seeds the clipboard with a known text, so that a Ctrl+C with nothing selected can be seen to
    // leave it unchanged.
    clipboard->setText(u"önceki"_s);
    window.lvSablon->clearSelection();
    QTest::keyClick(window.lvSablon, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), u"önceki"_s);

    // C alone is no copy.
    selectRow(window, 0);
    QTest::keyClick(window.lvSablon, Qt::Key_C);
    EXPECT_EQ(clipboard->text(), u"önceki"_s);
}

TEST_F(SablonListesiTest, EkleIsEnabledWhileAMemoEditorHasTheFocus)
{
    EditorWindow editors;
    TfrmSMSSablon &window = newWindow();
    // The focus moves to the list before any editor has had it, so there is no target memo and
    // Ekle starts disabled.
    focus(window.lvSablon);
    EXPECT_FALSE(window.btnEkle->isEnabled()) << "no memo had the focus";

    // Each case focuses one editor of EditorWindow. Only writable multi-line memos, plain or rich,
    // are expected to enable Ekle and become the target; the line editor and the read-only memo
    // disable it.
    const struct
    {
        const char *name;
        std::function<QWidget *()> editor;
        bool enabled;
    } cases[] = {
        {"plain memo", [&] { return editors.memo; }, true},
        {"line editor", [&] { return editors.line; }, false},
        {"rich memo", [&] { return editors.richMemo; }, true},
        {"read-only memo", [&] { return editors.readOnlyMemo; }, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        focus(test.editor());
        EXPECT_EQ(window.btnEkle->isEnabled(), test.enabled);
        // Picking a row in the list keeps what the focus left.
        focus(window.lvSablon);
        EXPECT_EQ(window.btnEkle->isEnabled(), test.enabled);
        // targetMemo is expected to be the editor that Ekle would write into, or null while Ekle
        // is disabled. The case's lambda is called again here to get that same pointer.
        EXPECT_EQ(window.targetMemo(), test.enabled ? test.editor() : nullptr);
    }
}

// The memo has the focus before the window is built, so the window must pick up that memo as it
// opens, with no later focus change.
TEST_F(SablonListesiTest, WindowOpenedFromAMemoStartsWithEkleEnabled)
{
    EditorWindow editors;
    focus(editors.memo);
    TfrmSMSSablon &window = newWindow();
    EXPECT_TRUE(window.btnEkle->isEnabled());
}

TEST_F(SablonListesiTest, EkleInsertsTheSelectedPlaceholderAtTheCaretAndCloses)
{
    EditorWindow editors;
    editors.memo->setPlainText(u"Sayın , iyi günler"_s);
    // Puts the caret at offset 6, between "Sayın " and the comma, so the placeholder is inserted
    // in the middle of the text rather than at an end.
    QTextCursor caret = editors.memo->textCursor();
    caret.setPosition(6);
    editors.memo->setTextCursor(caret);
    focus(editors.memo);

    // A QPointer tracks the window's self-deletion after Ekle: it reads null once
    // runDeferredDeletes has run.
    QPointer<TfrmSMSSablon> window = &newWindow();
    focus(window->lvSablon);
    selectRow(*window, 0);
    QTest::mouseClick(window->btnEkle, Qt::LeftButton);
    EXPECT_EQ(editors.memo->toPlainText(), u"Sayın {{MusteriAdi}}, iyi günler"_s);
    // The caret must land right after the inserted text: 6 plus the 14 characters of
    // {{MusteriAdi}} gives 20.
    EXPECT_EQ(editors.memo->textCursor().position(), 6 + int(u"{{MusteriAdi}}"_s.size()));
    runDeferredDeletes();
    EXPECT_TRUE(window.isNull()) << "the window deletes itself when it closes";
}

TEST_F(SablonListesiTest, EkleWithoutSelectionAndKapatOnlyClose)
{
    EditorWindow editors;
    editors.memo->setPlainText(u"Merhaba"_s);
    focus(editors.memo);

    // Ekle runs with no row selected and Kapat runs with row 1 selected; both are expected only to
    // close, leaving the memo text as it was. The buttons are looked up by object name, so
    // renaming them breaks this test.
    for (const char *button : {"btnEkle", "btnKapat"}) {
        SCOPED_TRACE(button);
        QPointer<TfrmSMSSablon> window = &newWindow();
        if (QString::fromLatin1(button) == u"btnKapat"_s)
            selectRow(*window, 1);
        QPushButton *pressed = window->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr);
        pressed->click();
        runDeferredDeletes();
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(editors.memo->toPlainText(), u"Merhaba"_s);
    }
}

TEST_F(SablonListesiTest, RibbonCommandShowsTheOneTemplateWindow)
{
    // The command needs only the program database.
    TestDatabase program(u"program.db"_s);
    // Writes a minimal Settings.xml next to the test database that names it as an SQLite program
    // database with an empty server and empty credentials. The main window is given this path when
    // it is constructed.
    const QString settings = program.folder() + u"/Settings.xml"_s;
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ayarlar><VeriTabani><Provider>SQLite</Provider>"
               "<Sunucu/><KullaniciAdi/><Parola/><VeriTabaniAdi>program.db</VeriTabaniAdi></VeriTabani></"
               "Ayarlar>\n");
    file.close();
    TfrmKSNERPSMSMain main(FakeDialogs::installed(), settings);
    main.show();
    // WM_BASLAT is a posted startup event. Sending it here runs the main window's startup before
    // the command is clicked, and the next line requires that the startup showed no dialog.
    QCoreApplication::sendPostedEvents(&main, TfrmKSNERPSMSMain::WM_BASLAT);
    ASSERT_TRUE(FakeDialogs::installed().shown.isEmpty());
    auto *command = main.findChild<QToolButton *>(u"btnSablonListesi"_s);
    ASSERT_NE(command, nullptr);

    command->click();
    const QList<TfrmSMSSablon *> first = openTemplateWindows();
    ASSERT_EQ(first.size(), 1);
    // Unlike the windows newWindow makes, the one the command opens is parented to the main
    // window.
    EXPECT_EQ(first.first()->parentWidget(), &main);

    // A second click while the window is minimized must reuse that same window and restore it, not
    // open another.
    first.first()->showMinimized();
    command->click();
    EXPECT_EQ(openTemplateWindows(), first);
    EXPECT_FALSE(first.first()->isMinimized());

    // Once closed, the command makes a new one.
    QPointer<TfrmSMSSablon> closed = first.first();
    // The click below comes before the deferred delete runs, so the closed window still exists but
    // is hidden; the command is still expected to open a new, visible one.
    closed->close();
    command->click();
    const QList<TfrmSMSSablon *> second = openTemplateWindows();
    ASSERT_EQ(second.size(), 1);
    runDeferredDeletes();
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(second.first()->isVisible());
}
