/*
 * Drives the six rule settings frames through their widgets against a test ERP database. The tests
 * type entries, press save and cancel, and read the stored row back with SQL. kFrames describes
 * each frame as the tests see it: its table and key, its button and switch names, the editors its
 * switch enables, and entries that pass its checks. Most tests therefore loop over all the frames.
 * enter() sets editors by object name, dialogs.shown lists each message as "kind: text", and the
 * fixture sets a Turkish default locale for each test and restores the saved one afterwards.
 */
#include "db/Schema.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/NumberEdits.h"
#include "rules/AlisVerisFrame.h"
#include "rules/GecikmisOdemeFrame.h"
#include "rules/OnOdemeliSiparisFrame.h"
#include "rules/OzelGunlerFrame.h"
#include "rules/PerakendeFrame.h"
#include "rules/SettingsRow.h"
#include "rules/TaksitFrame.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"
#include "support/TSqlParser.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Factory = std::function<std::unique_ptr<RuleFrame>(const FrameContext &)>;

// Wraps a frame type's constructor as a Factory, so each kFrames entry can create its own frame.
template <class TFrame> std::unique_ptr<RuleFrame> make(const FrameContext &context)
{
    return std::make_unique<TFrame>(context);
}

// An editor's object name and what to put into it: "1"/"0" for a check box, anything for a radio button
// (it is chosen), a text for the other editors (empty: cleared).
using Entries = std::vector<std::pair<QString, QString>>;

// One frame as the tests see it.
struct Frame
{
    QString name;
    Factory make;
    // The key column is "Id" for one table and "id" for the others, as the tables spell it.
    QString table, key;
    // Object names of the save and cancel buttons, as each frame declares them; some frames use
    // the same names.
    QString save, cancel;
    // Object name of the check box that switches the rule on.
    QString mainSwitch;
    // The column the main switch is stored in, read back to check a save.
    QString switchColumn;
    // Editors enabled exactly while the main switch is on.
    QStringList switched;
    // What makes the row pass its checks with the switch on, with "09:05" in the time editor `time`.
    Entries valid;
    // Empty for the frame that has no time editor; the time read-back is skipped for it.
    QString time;
};

// One entry per frame, in the order the loops visit them. A radio entry's text is ignored, because
// choosing the button is the whole entry.
const Frame kFrames[] = {
    {u"TfrPerakende"_s,
     make<TfrPerakende>,
     u"tbKSNPerakende"_s,
     u"id"_s,
     u"btnSMSAyarlarKaydet"_s,
     u"btnSMSAyarlarVazgec"_s,
     u"chkPerakendeSatis"_s,
     u"aktif"_s,
     {u"rgGondermeTipi0"_s, u"rgGondermeTipi1"_s, u"chkSaat1"_s, u"chkSaat2"_s, u"chkSaat3"_s,
      u"chkNetSatis"_s},
     {{u"chkPerakendeSatis"_s, u"1"_s},
      {u"rgGondermeTipi1"_s, {}},
      {u"chkSaat1"_s, u"1"_s},
      {u"edtSaat1"_s, u"09:05"_s}},
     u"edtSaat1"_s},
    {u"TfrAlisVeris"_s,
     make<TfrAlisVeris>,
     u"tbKSNAlisVeris"_s,
     u"id"_s,
     u"btnAlisVerisKaydet"_s,
     u"btnAlisVerisVazgec"_s,
     u"chkAlisVerisAktif"_s,
     u"aktif"_s,
     {u"rgGondermeTipi"_s, u"edtTutarMin"_s, u"edtTutarMax"_s, u"edtAdetMin"_s, u"edtAdetMax"_s,
      u"mmoMesaj"_s},
     {{u"chkAlisVerisAktif"_s, u"1"_s},
      {u"rgGondermeTipi1"_s, {}},
      {u"edtSaat"_s, u"09:05"_s},
      {u"mmoMesaj"_s, u"Teşekkürler"_s}},
     u"edtSaat"_s},
    {u"TfrOnOdemeliSiparis"_s,
     make<TfrOnOdemeliSiparis>,
     u"tbKSNOnOdemeliSiparis"_s,
     u"Id"_s,
     u"btnGecikmisOdemeKaydet"_s,
     u"btnGecikmisOdemeVazgec"_s,
     u"chkOnOdemeliSiparis"_s,
     u"aktif"_s,
     {u"mmoMesaj"_s},
     {{u"chkOnOdemeliSiparis"_s, u"1"_s}, {u"mmoMesaj"_s, u"Siparişiniz onaylandı"_s}},
     {}},
    {u"TfrOzelGunler"_s,
     make<TfrOzelGunler>,
     u"tbKSNOzelGun"_s,
     u"id"_s,
     u"btnSMSAyarlarKaydet"_s,
     u"btnSMSAyarlarVazgec"_s,
     u"chkDogumGunu"_s,
     u"dogum_gunu_gonder"_s,
     {u"lblDogumGunuSaat"_s, u"edtDogumGunu"_s, u"mmoDogumGunu"_s},
     {{u"chkDogumGunu"_s, u"1"_s},
      {u"edtDogumGunu"_s, u"09:05"_s},
      {u"mmoDogumGunu"_s, u"İyi ki doğdunuz"_s}},
     u"edtDogumGunu"_s},
    {u"TfrTaksit"_s,
     make<TfrTaksit>,
     u"tbKSNTaksit"_s,
     u"id"_s,
     u"btnTaksitKaydet"_s,
     u"btnTaksitVazgec"_s,
     u"chkTaksit"_s,
     u"aktif"_s,
     {u"edtSaat"_s, u"edtKalanGun"_s, u"mmoMesaj"_s},
     {{u"chkTaksit"_s, u"1"_s},
      {u"edtSaat"_s, u"09:05"_s},
      {u"edtKalanGun"_s, u"3"_s},
      {u"mmoMesaj"_s, u"Taksitinizi hatırlatırız"_s}},
     u"edtSaat"_s},
    {u"TfrGecikmisOdeme"_s,
     make<TfrGecikmisOdeme>,
     u"tbKSNGecikmisOdeme"_s,
     u"id"_s,
     u"btnGecikmisOdemeKaydet"_s,
     u"btnGecikmisOdemeVazgec"_s,
     u"chkGecikmisOdeme"_s,
     u"aktif"_s,
     {u"edtSaat"_s, u"edtGecikenGun"_s, u"edtTutarMin"_s, u"edtTutarMax"_s, u"mmoMesaj"_s},
     {{u"chkGecikmisOdeme"_s, u"1"_s},
      {u"edtSaat"_s, u"09:05"_s},
      {u"edtGecikenGun"_s, u"5"_s},
      {u"mmoMesaj"_s, u"Ödemeniz gecikti"_s}},
     u"edtSaat"_s},
};

// Looks up a frame description by its name. Every caller passes a name that kFrames holds.
const Frame &frameNamed(const QString &name)
{
    return *std::find_if(std::begin(kFrames), std::end(kFrames),
                         [&](const Frame &f) { return f.name == name; });
}

// Finds a descendant of the given type by object name. When it is missing, it records a non-fatal
// failure naming the widget and returns null, so stopping is left to the caller, as enter() does
// with its assert.
template <class T> T *child(const QObject &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Applies the entries in order, choosing the action by the editor's type. A later entry can undo
// an earlier one, as when a switch is set to 1 and then to 0.
void enter(const QWidget &frame, const Entries &entries)
{
    for (const auto &[name, value] : entries) {
        SCOPED_TRACE(name.toStdString());
        QObject *editor = child<QObject>(frame, name);
        ASSERT_NE(editor, nullptr);
        if (auto *check = qobject_cast<QCheckBox *>(editor)) {
            // Only "1" ticks a check box; any other text clears it.
            check->setChecked(value == u"1");
        } else if (auto *radio = qobject_cast<QRadioButton *>(editor)) {
            // The value is ignored; the radio button is chosen.
            radio->setChecked(true);
        } else if (auto *edit = qobject_cast<NullableEdit *>(editor)) {
            // An empty text clears the editor. Any other text must be accepted by setValueFromText
            // in the current default locale.
            if (value.isEmpty())
                edit->clear();
            else
                EXPECT_TRUE(edit->setValueFromText(value));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
            memo->setPlainText(value);
        } else {
            // An editor of any other type fails the case, so a wrong name or type in kFrames shows
            // up.
            ADD_FAILURE() << "no editor";
        }
    }
}

// An ERP database with the system's tables, active as conSMS.
class RuleFramesTest : public ::testing::Test
{
protected:
    // context is built from notConnected, the ERP connection and dialogs, which are declared
    // before it and so are constructed first. It must stay declared after them. notConnected is
    // given only a name here and is not opened.
    RuleFramesTest()
        : notConnected(u"conProgram-rules-test"_s), context{notConnected, erp.connection(), dialogs}
    {
        // gtest builds a new fixture for every test, so the tables are created for each test.
        TablolariOlustur(erp.connection());
    }

    // Editors read entries in the program's locale.
    void SetUp() override
    {
        // Clears messages left by earlier tests. Entries such as "09:05" and "-5" are parsed in
        // the Turkish locale.
        dialogs.reset();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    void TearDown() override
    {
        dialogs.reset();
        // FSavedLocale captured the default locale when the fixture was built, before SetUp
        // changed it.
        QLocale::setDefault(FSavedLocale);
    }

    // Has no WHERE clause, so it reads the first row; the tests keep at most one row in each
    // table.
    QVariant stored(const Frame &f, const QString &column)
    {
        return erp.connection().scalar(u"SELECT "_s + column + u" FROM "_s + f.table);
    }
    // Passing COUNT(*) as the column turns stored() into a row count.
    int rowCount(const Frame &f) { return stored(f, u"COUNT(*)"_s).toInt(); }

    // Save and cancel must be enabled together. The save button's state is returned, and a
    // mismatch fails the test.
    static bool buttonsEnabled(const QWidget &frame, const Frame &f)
    {
        const bool save = child<QPushButton>(frame, f.save)->isEnabled();
        EXPECT_EQ(child<QPushButton>(frame, f.cancel)->isEnabled(), save);
        return save;
    }
    // click() sends the button's signal at once, so the save or cancel has finished when press
    // returns.
    static void press(const QWidget &frame, const QString &button)
    {
        child<QPushButton>(frame, button)->click();
    }

    const QLocale FSavedLocale;
    // The shared fake dialogs used through the context; they are reset in SetUp and TearDown.
    FakeDialogs &dialogs = FakeDialogs::installed();
    TestDatabase erp;
    Connection notConnected;
    FrameContext context;
};

// For each frame, the first save inserts the row, a later save updates the same key, and a frame
// opened afterwards shows the stored values.
TEST_F(RuleFramesTest, FirstSaveInsertsTheRowLaterSavesUpdateItAndTheTimeComesBack)
{
    for (const Frame &f : kFrames) {
        SCOPED_TRACE(f.name.toStdString());
        auto frame = f.make(context);
        // A new frame on an empty table has nothing to save, so both buttons start disabled.
        EXPECT_FALSE(buttonsEnabled(*frame, f));

        enter(*frame, f.valid);
        EXPECT_TRUE(buttonsEnabled(*frame, f));
        EXPECT_EQ(rowCount(f), 0);
        press(*frame, f.save);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
        EXPECT_FALSE(buttonsEnabled(*frame, f));
        ASSERT_EQ(rowCount(f), 1);
        // The key is kept to prove that the second save updates this row instead of inserting
        // another.
        const int id = stored(f, f.key).toInt();
        EXPECT_EQ(stored(f, f.switchColumn).toInt(), 1);

        // Switching the rule off is a change that passes the checks, because a rule that is off
        // needs nothing else.
        enter(*frame, {{f.mainSwitch, u"0"_s}});
        EXPECT_TRUE(buttonsEnabled(*frame, f));
        press(*frame, f.save);
        EXPECT_FALSE(buttonsEnabled(*frame, f));
        EXPECT_EQ(rowCount(f), 1);
        EXPECT_EQ(stored(f, f.key).toInt(), id);
        EXPECT_EQ(stored(f, f.switchColumn).toInt(), 0);

        // A frame opened later shows the stored row; the time typed is there to the minute.
        frame.reset();
        // The new frame loads from the database, so its values show what was stored, not what the
        // first frame held.
        auto later = f.make(context);
        EXPECT_FALSE(buttonsEnabled(*later, f));
        EXPECT_FALSE(child<QCheckBox>(*later, f.mainSwitch)->isChecked());
        if (!f.time.isEmpty()) {
            EXPECT_EQ(child<NullableEdit>(*later, f.time)->value().toTime(), QTime(9, 5));
        }
    }
}

TEST_F(RuleFramesTest, VazgecDropsTheChangesAndTheEnableRulesFollow)
{
    for (const Frame &f : kFrames) {
        SCOPED_TRACE(f.name.toStdString());
        // Checks that every editor the main switch governs is in the given enabled state.
        const auto switchedEnabled = [&f](const QWidget &frame, bool enabled) {
            for (const QString &name : f.switched)
                EXPECT_EQ(child<QWidget>(frame, name)->isEnabled(), enabled) << name.toStdString();
        };
        {
            // A row begun on an empty table disappears.
            auto frame = f.make(context);
            // Cancel on a row that was never saved leaves no row. It brings back the switched-off
            // state, the disabled editors and no unsaved changes.
            switchedEnabled(*frame, false);
            enter(*frame, f.valid);
            switchedEnabled(*frame, true);
            press(*frame, f.cancel);
            EXPECT_FALSE(buttonsEnabled(*frame, f));
            EXPECT_FALSE(child<QCheckBox>(*frame, f.mainSwitch)->isChecked());
            switchedEnabled(*frame, false);
            EXPECT_FALSE(frame->hasUnsavedChanges());
            EXPECT_EQ(rowCount(f), 0);
        }
        auto frame = f.make(context);
        enter(*frame, f.valid);
        press(*frame, f.save);
        switchedEnabled(*frame, true);

        // The stored values come back, and so does what the rules enable.
        enter(*frame, {{f.mainSwitch, u"0"_s}});
        switchedEnabled(*frame, false);
        press(*frame, f.cancel);
        EXPECT_FALSE(buttonsEnabled(*frame, f));
        EXPECT_TRUE(child<QCheckBox>(*frame, f.mainSwitch)->isChecked());
        switchedEnabled(*frame, true);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    }
}

TEST_F(RuleFramesTest, EnableRulesOfTheSlotsSendTypesAndSections)
{
    // A ticked slot has its time editor enabled even with the switch off, while its box is not.
    erp.connection().execute(u"INSERT INTO tbKSNPerakende (aktif, saat2_aktif) VALUES (0, 1)"_s);
    TfrPerakende perakende(context);
    EXPECT_FALSE(perakende.chkSaat2->isEnabled());
    EXPECT_TRUE(perakende.edtSaat2->isEnabled());
    EXPECT_FALSE(perakende.edtSaat1->isEnabled());
    perakende.chkPerakendeSatis->setChecked(true);
    // Ticking and then clearing slot 3 with the switch on must leave its time editor disabled
    // again.
    perakende.chkSaat3->setChecked(true);
    perakende.chkSaat3->setChecked(false);
    EXPECT_FALSE(perakende.edtSaat3->isEnabled());

    TfrAlisVeris alisVeris(context);
    // Returns the enabled state of the minute editor and of the time editor, as a pair.
    const auto editors = [&] {
        return std::pair(alisVeris.edtDakika->isEnabled(), alisVeris.edtSaat->isEnabled());
    };
    EXPECT_EQ(editors(), std::pair(false, false));
    alisVeris.chkAlisVerisAktif->setChecked(true);
    // The minute editor needs rgGondermeTipi0 and the time editor needs rgGondermeTipi1; with no
    // send type chosen, neither is enabled.
    EXPECT_EQ(editors(), std::pair(false, false)) << "no send type chosen";
    enter(alisVeris, {{u"rgGondermeTipi0"_s, {}}});
    EXPECT_EQ(editors(), std::pair(true, false));
    enter(alisVeris, {{u"rgGondermeTipi1"_s, {}}});
    EXPECT_EQ(editors(), std::pair(false, true));
    alisVeris.chkAlisVerisAktif->setChecked(false);
    EXPECT_EQ(editors(), std::pair(false, false));

    // Each section's switch enables only its own editors, and the "Mesaj Metni" labels stay
    // enabled whatever the switches are.
    TfrOzelGunler ozelGunler(context);
    ozelGunler.chkEvlilikYildonumu->setChecked(true);
    EXPECT_TRUE(ozelGunler.edtEvlilik->isEnabled());
    EXPECT_TRUE(ozelGunler.mmoEvlilik->isEnabled());
    EXPECT_FALSE(ozelGunler.edtDogumGunu->isEnabled());
    EXPECT_FALSE(ozelGunler.lblCocuklarinDogumGunuSaat->isEnabled());
    for (const QLabel *label : ozelGunler.findChildren<QLabel *>()) {
        if (label->text().startsWith(u"Mesaj Metni"_s)) {
            EXPECT_TRUE(label->isEnabled());
        }
    }
}

// Each case enters values into one frame and presses save. Exactly one information message must be
// shown, nothing may be stored, the buttons must stay enabled, and the entries must still be
// there. The first entry of every case is read back as a check box, so it must be the main switch.
TEST_F(RuleFramesTest, EveryCheckRefusesWithItsMessageAndKeepsTheEntries)
{
    const struct
    {
        QString frame;
        Entries entries;
        QString message;
    } cases[] = {
        {u"TfrPerakende"_s,
         {{u"chkPerakendeSatis"_s, u"1"_s}},
         u"Lütfen gönderme tipini seçiniz ve tekrar deneyiniz!"_s},
        {u"TfrPerakende"_s,
         {{u"chkPerakendeSatis"_s, u"1"_s}, {u"rgGondermeTipi1"_s, {}}},
         u"Lütfen en az bir gönderme saati seçiniz ve tekrar deneyiniz!"_s},
        {u"TfrPerakende"_s,
         {{u"chkPerakendeSatis"_s, u"1"_s},
          {u"rgGondermeTipi1"_s, {}},
          {u"chkSaat1"_s, u"1"_s},
          {u"edtSaat1"_s, u"08:00"_s},
          {u"chkSaat2"_s, u"1"_s}},
         u"Lütfen Saat 2 için gönderme saatini giriniz ve tekrar deneyiniz!"_s},
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s}, {u"mmoMesaj"_s, u"x"_s}},
         u"Lütfen gönderme tipini seçiniz ve tekrar deneyiniz!"_s},
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s}, {u"rgGondermeTipi0"_s, {}}, {u"edtDakika"_s, u"-5"_s}},
         u"Lütfen geçerli bir dakika değeri giriniz ve tekrar deneyiniz!"_s},
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s}, {u"rgGondermeTipi1"_s, {}}},
         u"Lütfen geçerli bir saat değeri giriniz ve tekrar deneyiniz!"_s},
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s},
          {u"rgGondermeTipi0"_s, {}},
          {u"edtTutarMin"_s, u"100"_s},
          {u"edtTutarMax"_s, u"50"_s},
          {u"mmoMesaj"_s, u"x"_s}},
         u"Tutar aralığının en az değeri en çok değerinden büyük olamaz. Lütfen aralığı düzeltiniz ve tekrar "
         "deneyiniz!"_s},
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s},
          {u"rgGondermeTipi0"_s, {}},
          {u"edtAdetMin"_s, u"5"_s},
          {u"edtAdetMax"_s, u"2"_s},
          {u"mmoMesaj"_s, u"x"_s}},
         u"Adet aralığının en az değeri en çok değerinden büyük olamaz. Lütfen aralığı düzeltiniz ve tekrar "
         "deneyiniz!"_s},
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s}, {u"rgGondermeTipi0"_s, {}}, {u"mmoMesaj"_s, u"  \n"_s}},
         u"Lütfen gönderilecek mesaj metnini giriniz ve tekrar deneyiniz!"_s},
        {u"TfrOnOdemeliSiparis"_s,
         {{u"chkOnOdemeliSiparis"_s, u"1"_s}},
         u"Lütfen gönderilecek metni giriniz."_s},
        {u"TfrOzelGunler"_s,
         {{u"chkDogumGunu"_s, u"1"_s},
          {u"edtDogumGunu"_s, u"10:00"_s},
          {u"mmoDogumGunu"_s, u"x"_s},
          {u"chkEvlilikYildonumu"_s, u"1"_s}},
         u"Lütfen evlilik yıldönümü mesajının gönderileceği saati giriniz ve tekrar deneyiniz!"_s},
        {u"TfrOzelGunler"_s,
         {{u"chkCocuklarinDogumGunu"_s, u"1"_s}, {u"edtCocuklarinDogumGunu"_s, u"10:00"_s}},
         u"Lütfen çocukların doğum günü mesajının metnini giriniz ve tekrar deneyiniz!"_s},
        // Only the first failure is told.
        {u"TfrTaksit"_s,
         {{u"chkTaksit"_s, u"1"_s}},
         u"Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s},
        {u"TfrTaksit"_s,
         {{u"chkTaksit"_s, u"1"_s}, {u"edtSaat"_s, u"10:00"_s}},
         u"Lütfen taksit hatırlatmasının kaç gün önceden yapılacağını giriniz ve tekrar deneyiniz!"_s},
        {u"TfrTaksit"_s,
         {{u"chkTaksit"_s, u"1"_s},
          {u"edtSaat"_s, u"10:00"_s},
          {u"edtKalanGun"_s, u"-1"_s},
          {u"mmoMesaj"_s, u"x"_s}},
         u"Lütfen geçerli bir gün sayısı giriniz ve tekrar deneyiniz!"_s},
        {u"TfrTaksit"_s,
         {{u"chkTaksit"_s, u"1"_s}, {u"edtSaat"_s, u"10:00"_s}, {u"edtKalanGun"_s, u"0"_s}},
         u"Lütfen gönderilecek mesaj metnini giriniz ve tekrar deneyiniz!"_s},
        {u"TfrGecikmisOdeme"_s,
         {{u"chkGecikmisOdeme"_s, u"1"_s}},
         u"Lütfen gecikmiş ödemelerin gönderileceği saati giriniz ve tekrar deneyiniz!"_s},
        {u"TfrGecikmisOdeme"_s,
         {{u"chkGecikmisOdeme"_s, u"1"_s}, {u"edtSaat"_s, u"10:00"_s}},
         u"Lütfen gecikme süresini giriniz ve tekrar deneyiniz!"_s},
        {u"TfrGecikmisOdeme"_s,
         {{u"chkGecikmisOdeme"_s, u"1"_s}, {u"edtSaat"_s, u"10:00"_s}, {u"edtGecikenGun"_s, u"-2"_s}},
         u"Lütfen geçerli bir gün sayısı giriniz ve tekrar deneyiniz!"_s},
        {u"TfrGecikmisOdeme"_s,
         {{u"chkGecikmisOdeme"_s, u"1"_s},
          {u"edtSaat"_s, u"10:00"_s},
          {u"edtGecikenGun"_s, u"0"_s},
          {u"edtTutarMin"_s, u"500"_s},
          {u"edtTutarMax"_s, u"499"_s},
          {u"mmoMesaj"_s, u"x"_s}},
         u"Tutar aralığının en az değeri en çok değerinden büyük olamaz. Lütfen aralığı düzeltiniz ve tekrar "
         "deneyiniz!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.frame + u": "_s + c.message).toStdString());
        const Frame &f = frameNamed(c.frame);
        // Cleared for each case, so shown holds only this case's message.
        dialogs.reset();
        auto frame = f.make(context);
        enter(*frame, c.entries);
        press(*frame, f.save);
        EXPECT_EQ(dialogs.shown, QStringList{u"information: "_s + c.message});
        EXPECT_EQ(rowCount(f), 0);
        EXPECT_TRUE(buttonsEnabled(*frame, f));
        // The first entry, the switch, is still ticked after the refusal.
        EXPECT_TRUE(child<QCheckBox>(*frame, c.entries.front().first)->isChecked());
    }
}

TEST_F(RuleFramesTest, RowsThatPassAreStoredWithTheirDefaults)
{
    const struct
    {
        QString frame;
        Entries entries;
        // Column values as "column=value", read back as text.
        QStringList expected;
    } cases[] = {
        // Switched off, nothing is checked, yet the bounds get their defaults.
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"0"_s}, {u"rgGondermeTipi0"_s, {}}, {u"edtDakika"_s, u"-5"_s}},
         {u"dakika=-5"_s, u"tutar_min=-9999999999"_s, u"tutar_max=9999999999"_s, u"adet_min=-999999"_s,
          u"adet_max=999999"_s}},
        // A bound typed as 0 is no bound; an empty minute count is stored as 0.
        {u"TfrAlisVeris"_s,
         {{u"chkAlisVerisAktif"_s, u"1"_s},
          {u"rgGondermeTipi0"_s, {}},
          {u"edtTutarMin"_s, u"0"_s},
          {u"edtTutarMax"_s, u"250"_s},
          {u"edtAdetMax"_s, u"0"_s},
          {u"mmoMesaj"_s, u"x"_s}},
         {u"dakika=0"_s, u"tutar_min=-9999999999"_s, u"tutar_max=250"_s, u"adet_min=-999999"_s,
          u"adet_max=999999"_s}},
        {u"TfrGecikmisOdeme"_s,
         {{u"chkGecikmisOdeme"_s, u"1"_s}, {u"chkGecikmisOdeme"_s, u"0"_s}},
         {u"tutar_min=-9999999999"_s, u"tutar_max=9999999999"_s}},
        {u"TfrOnOdemeliSiparis"_s,
         {{u"chkOnOdemeliSiparis"_s, u"1"_s}, {u"chkOnOdemeliSiparis"_s, u"0"_s}},
         {u"aktif=0"_s}},
        // 00:00 is a time, and a day count of 0 is one.
        {u"TfrTaksit"_s,
         {{u"chkTaksit"_s, u"1"_s},
          {u"edtSaat"_s, u"00:00"_s},
          {u"edtKalanGun"_s, u"0"_s},
          {u"mmoMesaj"_s, u"x"_s}},
         {u"kalan_gun=0"_s, u"mesaj=x"_s}},
        {u"TfrPerakende"_s,
         {{u"chkPerakendeSatis"_s, u"1"_s}, {u"rgGondermeTipi0"_s, {}}},
         {u"gonderme_tipi=0"_s}},
    };
    for (const auto &c : cases) {
        const Frame &f = frameNamed(c.frame);
        SCOPED_TRACE(f.name.toStdString() + ": " + c.expected.join(u' ').toStdString());
        // The table is emptied for each case, so the save inserts a row and stored() reads that
        // row.
        erp.connection().execute(u"DELETE FROM "_s + f.table);
        dialogs.reset();
        auto frame = f.make(context);
        enter(*frame, c.entries);
        press(*frame, f.save);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
        ASSERT_EQ(rowCount(f), 1);
        for (const QString &pair : c.expected) {
            // Splits off the column name before '=' and reads the stored value back as text, to
            // compare it as "column=value".
            const QString column = pair.section(u'=', 0, 0);
            EXPECT_EQ(column + u'=' + stored(f, column).toString(), pair);
        }
    }
    // The editors show the defaults that were stored.
    TfrGecikmisOdeme gecikmis(context);
    EXPECT_EQ(gecikmis.edtTutarMin->value().toDouble(), -9999999999.0);
    EXPECT_EQ(gecikmis.edtTutarMax->value().toDouble(), 9999999999.0);
    TfrTaksit taksit(context);
    EXPECT_EQ(taksit.edtSaat->value().toTime(), QTime(0, 0));
}

// A stored time of 09:05:30 shows as 09:05 and does not count as a change. Saving another field
// leaves the seconds in the database, as the read-back through the dialect's fromDatabase shows.
TEST_F(RuleFramesTest, AStoredTimeWithSecondsShowsAsMinutesAndStaysAsItIs)
{
    const QDateTime withSeconds(QDate(1900, 1, 1), QTime(9, 5, 30));
    erp.connection().execute(
        u"INSERT INTO tbKSNTaksit (aktif, saat, kalan_gun, mesaj) VALUES (1, :saat, 3, 'x')"_s,
        {{u"saat"_s, withSeconds}});
    TfrTaksit frame(context);
    EXPECT_EQ(frame.edtSaat->value().toTime(), QTime(9, 5));
    EXPECT_FALSE(frame.hasUnsavedChanges());

    enter(frame, {{u"edtKalanGun"_s, u"4"_s}});
    ASSERT_TRUE(frame.save());
    const Frame &f = frameNamed(u"TfrTaksit"_s);
    EXPECT_EQ(stored(f, u"kalan_gun"_s).toInt(), 4);
    QSqlQuery q = erp.connection().query(u"SELECT saat FROM tbKSNTaksit"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(erp.connection().dialect().fromDatabase(q.value(0), QMetaType::QDateTime).toDateTime(),
              withSeconds);
}

TEST_F(RuleFramesTest, AltKWithTheFocusInTheMessageStoresWhatWasTyped)
{
    auto frame = std::make_unique<TfrTaksit>(context);
    // The frame is shown and activated, so the key clicks and the Alt+K shortcut go through a real
    // window.
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->chkTaksit->setChecked(true);
    for (auto [editor, text] : {std::pair<QWidget *, QString>(frame->edtSaat, u"09:05"_s),
                                std::pair<QWidget *, QString>(frame->edtKalanGun, u"2"_s),
                                std::pair<QWidget *, QString>(frame->mmoMesaj, u"Son gun yarin"_s)}) {
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
    // The focus stays in the message editor, so the shortcut is pressed while the typed text is
    // still in that editor.
    ASSERT_TRUE(frame->mmoMesaj->hasFocus());

    QTest::keyClick(frame->mmoMesaj, Qt::Key_K, Qt::AltModifier);
    // The mnemonic clicks the button a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return !frame->hasUnsavedChanges(); }));

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    const Frame &f = frameNamed(u"TfrTaksit"_s);
    EXPECT_EQ(stored(f, u"mesaj"_s).toString(), u"Son gun yarin"_s);
    EXPECT_EQ(stored(f, u"kalan_gun"_s).toInt(), 2);
    frame.reset();
    // A new frame reads back the time that was typed key by key.
    EXPECT_EQ(TfrTaksit(context).edtSaat->value().toTime(), QTime(9, 5));
}

TEST_F(RuleFramesTest, ClosingWithUnsavedChangesAsksAndDoesWhatTheAnswerSays)
{
    const Frame &f = frameNamed(u"TfrTaksit"_s);
    const QString question = u"question: Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"_s;
    using Answer = Dialogs::Answer;
    {
        // Nothing changed: no question.
        auto frame = f.make(context);
        // With nothing changed, the frame closes without asking anything.
        EXPECT_TRUE(frame->close());
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
    {
        auto frame = f.make(context);
        enter(*frame, f.valid);
        // Cancel keeps the frame open with its changes. No then closes it and drops the changes,
        // storing nothing, and the question appears once for each close.
        dialogs.answersOrCancel = {Answer::Cancel};
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->hasUnsavedChanges());

        dialogs.answersOrCancel = {Answer::No};
        EXPECT_TRUE(frame->close());
        EXPECT_FALSE(frame->hasUnsavedChanges());
        EXPECT_EQ(rowCount(f), 0);
        EXPECT_EQ(dialogs.shown, QStringList(2, question));
    }
    {
        // Yes with a row that fails its checks: told why, and the frame stays.
        dialogs.reset();
        auto frame = f.make(context);
        enter(*frame, {{u"chkTaksit"_s, u"1"_s}});
        // Yes with a failing row shows the question, then the check's message, and the frame stays
        // open. After valid entries, Yes saves and closes.
        dialogs.answersOrCancel = {Answer::Yes};
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(
            dialogs.shown,
            (QStringList{question,
                         u"information: Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s}));
        enter(*frame, f.valid);
        dialogs.answersOrCancel = {Answer::Yes};
        EXPECT_TRUE(frame->close());
        EXPECT_EQ(rowCount(f), 1);
    }
}

TEST_F(RuleFramesTest, TwoConnectionsSavingIntoAnEmptyTableLeaveOneRow)
{
    Connection second(u"conSMS-rules-second"_s);
    // The second connection opens with the same parameters as the ERP database, so both frames see
    // the same empty table.
    second.open(erp.params());
    const FrameContext secondContext{notConnected, second, dialogs};
    for (const Frame &f : kFrames) {
        SCOPED_TRACE(f.name.toStdString());
        auto first = f.make(context);
        auto other = f.make(secondContext);
        enter(*first, f.valid);
        enter(*other, f.valid);
        enter(*other, {{f.mainSwitch, u"0"_s}});
        ASSERT_TRUE(first->save());
        // Both frames began on an empty table, yet the second save must write into the row the
        // first one inserted, not add a second row.
        ASSERT_TRUE(other->save());
        EXPECT_EQ(rowCount(f), 1);
        // The later save went into the first row, whole.
        EXPECT_FALSE(child<QCheckBox>(*f.make(context), f.mainSwitch)->isChecked());
        // And the second frame goes on updating that row.
        enter(*other, {{f.mainSwitch, u"1"_s}});
        ASSERT_TRUE(other->save());
        EXPECT_EQ(rowCount(f), 1);
        EXPECT_TRUE(child<QCheckBox>(*f.make(context), f.mainSwitch)->isChecked());
    }
}

// Counted as the gateway bills: "€" is two characters.
TEST_F(RuleFramesTest, MessageLabelsCountTheText)
{
    TfrOzelGunler frame(context);
    const auto labels = [&frame] {
        QStringList texts;
        for (const QLabel *label : frame.findChildren<QLabel *>()) {
            if (label->text().startsWith(u"Mesaj Metni"_s))
                texts << label->text();
        }
        return texts;
    };
    // Each of the three section labels starts at 0 of 160.
    EXPECT_EQ(labels(), QStringList(3, u"Mesaj Metni (0/160)"_s));
    // The text has 31 characters, and "€" counts as two, giving 32. Only the second label, the one
    // for mmoEvlilik, changes.
    frame.mmoEvlilik->setPlainText(u"Nice mutlu yıllara, 5 € indirim"_s);
    EXPECT_EQ(labels(),
              (QStringList{u"Mesaj Metni (0/160)"_s, u"Mesaj Metni (32/160)"_s, u"Mesaj Metni (0/160)"_s}));
}

TEST_F(RuleFramesTest, SqlServerTextsParseAsTSql)
{
    const SqlDialect &sqlServer = SqlDialect::forProvider(Provider::SqlServer);
    QStringList statements;
    for (const Frame &f : kFrames) {
        QStringList columns;
        // Running selectSql on the test database gives the real column list. The key is left out
        // of the insert and update texts.
        const QSqlRecord record = erp.connection().query(SettingsRow::selectSql(f.table, f.key)).record();
        for (int i = 0; i < record.count(); ++i) {
            if (record.fieldName(i) != f.key)
                columns << record.fieldName(i);
        }
        statements << SettingsRow::selectSql(f.table, f.key) << sqlServer.insertIntoEmpty(f.table, columns)
                   << sqlServer.updateByKey(f.table, columns, f.key)
                   << SettingsRow::firstKeySql(sqlServer, f.table, f.key);
    }
    // All the statements are parsed in one run. The test is skipped when the parser is not
    // installed.
    const std::optional<QString> problems = tsqlParseProblems(statements);
    if (!problems)
        GTEST_SKIP() << "sqlfluff is not installed";
    EXPECT_TRUE(problems->isEmpty()) << problems->toStdString();
}

// Under the settings the frame tells when the rule last ran, what it queued, and that its view is missing.
// With ARVISMS_SCREENSHOT set to a file name, the frame is saved there.
TEST_F(RuleFramesTest, TheStatusLineTellsTheLastRunAndAMissingView)
{
    Connection &con = erp.connection();
    const QDateTime lastRun(QDate::currentDate(), QTime(9, 30));
    // The last run time is stored in taksit_hatirlatma, at 09:30 today.
    con.execute(u"INSERT INTO tbKSNSonKontrol (taksit_hatirlatma) VALUES (:t)"_s, {{u"t"_s, lastRun}});
    // Three messages of group 7 at the last run time and one a day earlier. The status must report
    // 3 queued and 3 today, so the earlier message counts in neither.
    for (const QDateTime &when : {lastRun, lastRun, lastRun, lastRun.addSecs(-86400)})
        con.execute(
            u"INSERT INTO tbKSNListe (mesaj_grubu, gsm, mesaj, kayit_tarihi) VALUES (7, '05321234567', 'x', :t)"_s,
            {{u"t"_s, when}});
    con.execute(
        u"INSERT INTO tbKSNTaksit (aktif, saat, kalan_gun, mesaj) VALUES (1, '1899-12-30 09:30:00.000', 3, "
        "'Sayın {{adi}}, {{vade_tarihi}} tarihli {{tutar}} TL taksidinizi hatırlatırız.')"_s);
    const QString ran = u"Son çalışma: %1 09:30, 3 mesaj kuyruğa alındı. Bugün toplam 3 mesaj."_s.arg(
        QDate::currentDate().toString(u"dd.MM.yyyy"_s));

    TfrTaksit frame(context);
    const QLabel *status = child<QLabel>(frame, u"lblSonCalisma"_s);
    // Without the vwKSNTaksit view, a second line says the view is missing. Once the view exists,
    // refreshStatus drops that line; the label only changes when refreshStatus is called.
    EXPECT_EQ(status->text(), ran + u"\nvwKSNTaksit görünümü bulunamadı; kural çalışamaz."_s);
    con.execute(u"CREATE VIEW vwKSNTaksit AS SELECT 1 AS taksit_kodu, '' AS musteri_kodu, '' AS gsm, "
                "'' AS vade_tarihi, 0 AS tutar"_s);
    frame.refreshStatus();
    EXPECT_EQ(status->text(), ran);

    // The view is dropped again, so the picture shows the missing-view line.
    con.execute(u"DROP VIEW vwKSNTaksit"_s);
    frame.refreshStatus();
    const ProgramStyle style;
    frame.resize(900, 520);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    saveShotsIfAsked({frame.grab().toImage()});

    // A rule that never ran says so.
    TfrOnOdemeliSiparis never(context);
    // A frame whose rule has no stored last run begins its status with this text.
    EXPECT_TRUE(child<QLabel>(never, u"lblSonCalisma"_s)->text().startsWith(u"Kural henüz çalışmadı."_s));
}

// With ARVISMS_SCREENSHOT set to a file name, the frame is saved there; run one frame at a time with
// --gtest_filter to get one picture each.
class RuleFrameLookTest : public RuleFramesTest, public ::testing::WithParamInterface<Frame>
{
};

// Every visible label, button and NullableEdit must be at least as wide as its size hint, so no
// caption is cut off at 1100×560.
TEST_P(RuleFrameLookTest, EveryCaptionShowsWhole)
{
    const Frame &f = GetParam();
    const ProgramStyle style;
    auto frame = f.make(context);
    enter(*frame, f.valid);
    // Saved, so the editors show the stored defaults too.
    ASSERT_TRUE(frame->save());
    frame->resize(1100, 560);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    for (const QWidget *widget : frame->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
            qobject_cast<const NullableEdit *>(widget)) {
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->objectName().toStdString();
        }
    }
    saveShotsIfAsked({frame->grab().toImage()});
}

// Creates one test per kFrames entry, named after the frame, so --gtest_filter can pick a single
// frame.
INSTANTIATE_TEST_SUITE_P(Frames, RuleFrameLookTest, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<Frame> &frame) {
                             return frame.param.name.toStdString();
                         });

} // namespace

// Slots 1 and 3 must sit to the right of and below rgGondermeTipi1. Slot 1 must also start to the
// right of where rgGondermeTipi0 ends.
TEST_F(RuleFramesTest, TheRetailHourSlotsStandUnderTheOptionTheyBelongTo)
{
    TfrPerakende perakende(context);
    perakende.resize(900, 600);
    perakende.show();
    // Lets the layout assign the widgets their geometry before their positions are read.
    QCoreApplication::processEvents();
    const auto *hourly = perakende.findChild<QRadioButton *>(u"rgGondermeTipi0"_s);
    const auto *atHours = perakende.findChild<QRadioButton *>(u"rgGondermeTipi1"_s);
    ASSERT_NE(hourly, nullptr);
    ASSERT_NE(atHours, nullptr);
    // Positions are mapped to the frame's coordinates, because the widgets sit in different
    // parents.
    const auto left = [&perakende](const QWidget *widget) { return widget->mapTo(&perakende, QPoint()).x(); };
    const auto top = [&perakende](const QWidget *widget) { return widget->mapTo(&perakende, QPoint()).y(); };
    for (const QWidget *slot :
         {static_cast<QWidget *>(perakende.chkSaat1), static_cast<QWidget *>(perakende.chkSaat3)}) {
        EXPECT_GT(left(slot), left(atHours));
        EXPECT_GT(top(slot), top(atHours));
    }
    EXPECT_GT(left(perakende.chkSaat1), left(hourly) + hourly->width());
}
