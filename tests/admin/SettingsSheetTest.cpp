// The system settings sheet against the test server: settings and dates
// round trip through the main view's command, the dates page's refusals,
// the closing rules, and the settings page's text limits.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "PPAConfig.h"
#include "PPASetDate.h"
#include "PPAUsers.h"
#include "PPSConfig.h"
#include "SettingsFixture.h"
#include "UserGrid.h"

namespace {

const QString kAskSaveLendings = QStringLiteral("您是否要保存刚才对教室安排所做的修改!");
const QString kAskKeep = QStringLiteral("已经对内容进行了修改，要保存吗?");
const QString kUsersModified =
    QStringLiteral("已经对“用户管理”选项中的数据进行了修改，如果要保存须点击“用户管理”中的“保存”按钮。");

// Runs "系统设置" from the main view; `onSheet` works the sheet and closes
// it.  Messages outside the sheet take `answer`.
std::vector<Modal::Event> RunSettings(CTessariumView& view, const std::function<void(CPPSConfig&)>& onSheet,
                                      int answer = QMessageBox::No)
{
    Modal::Script script([&](const Modal::Event& e, QString&) {
        if (auto* sheet = dynamic_cast<CPPSConfig*>(e.dialog)) {
            onSheet(*sheet);
            return sheet->result();
        }
        return answer;
    });
    view.OnCommand(Cmd::SystemSettings);
    return script.events;
}

QStringList Texts(const std::vector<Modal::Event>& events)
{
    QStringList texts;
    for (const Modal::Event& e : events)
        if (e.kind == Modal::Event::Message)
            texts << e.text;
    return texts;
}

}  // namespace

// OK writes the five settings, saves the dates, copies the values into the
// application and resets the main view; unsaved lendings are offered for
// saving before the reset drops them.  Opening the sheet again shows what
// was saved.
TEST_F(SettingsTest, SettingsAndDatesRoundTripThroughTheMainView)
{
    for (const int answer : {int(QMessageBox::Yes), int(QMessageBox::No)}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "save the lending" : "drop the lending");
        // The campus's class in week 1 would leave the semester with a later
        // first day: it goes first.
        m_database.Db().ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_user in ('甲', '数学系')"));
        m_view.reset();
        CTessariumView& view = MakeView();
        ClickDay(2, 2, {3});
        view.OnQuery();
        Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 2, 2)});
        ASSERT_TRUE(view.m_bModified);

        const QDate monday(2026, 9, 14);
        const auto events = RunSettings(
            view,
            [&](CPPSConfig& sheet) {
                CPPAConfig* config = sheet.ConfigPage();
                config->UserEdit()->setText(QStringLiteral("教务处甲"));
                config->SchoolEdit()->setText(QStringLiteral("示范理工大学"));
                config->ServerEdit()->setText(QStringLiteral("db.example"));
                config->DatabaseEdit()->setText(QStringLiteral("vek_other"));
                config->PrintCheck()->setChecked(true);
                CPPASetDate* dates = sheet.DatePage();
                dates->Calendar()->setSelectedDate(monday);
                QTest::mouseClick(dates->Radio(1), Qt::LeftButton);
                dates->WeeksEdit()->selectAll();
                TypeText(dates->WeeksEdit(), QStringLiteral("21"));
                QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
            },
            answer);
        // The lending is offered for saving before the sheet opens; saved,
        // it moves with the first day and keeps its date (Tuesday
        // 2026-09-15, now in week 1).
        QStringList asked{kAskSaveLendings};
        if (answer == QMessageBox::Yes)
            asked << QStringLiteral("本学期已有1个安排。改变第一天后，每个安排都留在原来的日期上（周次提前1周）。你确定吗？");
        EXPECT_EQ(Texts(events), asked);
        EXPECT_EQ(Cell(12, 12, 3), answer == QMessageBox::Yes ? QStringLiteral("甲") : QString());
        EXPECT_EQ(Cell(12, 22, 3), QString());
        EXPECT_FALSE(view.m_bModified);
        EXPECT_EQ(view.Grid()->GetRowCount(), 0);

        // Applied to the application, the settings store and the database.
        EXPECT_EQ(m_app.m_sUserName, QStringLiteral("教务处甲"));
        EXPECT_EQ(m_app.m_sSchoolName, QStringLiteral("示范理工大学"));
        EXPECT_EQ(m_app.m_sServerName, QStringLiteral("db.example"));
        EXPECT_EQ(m_app.m_sDatabaseName, QStringLiteral("vek_other"));
        EXPECT_EQ(m_app.m_bPrintBeforeSave, 1);
        QSettings store(QStringLiteral("VEK"), QStringLiteral("Tessarium"));
        EXPECT_EQ(store.value("UserName").toString(), QStringLiteral("教务处甲"));
        EXPECT_EQ(store.value("SchoolName").toString(), QStringLiteral("示范理工大学"));
        EXPECT_EQ(store.value("ServerName").toString(), QStringLiteral("db.example"));
        EXPECT_EQ(store.value("DatabaseName").toString(), QStringLiteral("vek_other"));
        EXPECT_EQ(store.value("PrintBeforeSave").toInt(), 1);
        EXPECT_EQ(Count(QStringLiteral("select xueqi_weekcount from configer where xueqi = 1")), 21);
        EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from configer where xueqi = 0 and xueqi_startday = ?"),
                        {monday}),
                  1);
        // The main view works on the new first day.
        EXPECT_EQ(view.m_tStart.date(), monday);
        EXPECT_EQ(m_app.m_tStartDay.date(), monday);

        // The sheet shows what was saved.
        CPPSConfig again(m_app);
        EXPECT_EQ(again.ConfigPage()->UserEdit()->text(), QStringLiteral("教务处甲"));
        EXPECT_TRUE(again.ConfigPage()->PrintCheck()->isChecked());
        EXPECT_EQ(again.DatePage()->FirstDay(0), monday);
        EXPECT_EQ(again.DatePage()->Weeks(1), 21);
        EXPECT_FALSE(again.DatePage()->IsChanged());

        // The next round starts from the campus's dates again.
        m_database.Db().ExecuteSql(QStringLiteral("update configer set xueqi_startday = date '2026-09-07' where xueqi = 0"));
        m_app.m_bPrintBeforeSave = 0;
    }
}

// A first day must be a Monday; the week count must be a whole number from
// 0 to 53.  A refused entry leaves the stored value and the index shown.
TEST_F(SettingsTest, DatesPageRefusals)
{
    // The campus's class in week 1 would leave the semester with a later
    // first day.
    m_database.Db().ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_user = '数学系'"));
    CPPSConfig sheet(m_app);
    CPPASetDate* dates = sheet.DatePage();
    sheet.show();
    sheet.Tabs()->setCurrentWidget(dates);
    const QDate stored = dates->FirstDay(0);
    ASSERT_EQ(stored, QDate(2026, 9, 7));
    EXPECT_EQ(dates->DayLine()->text(), QStringLiteral("本学期第一天是2026年09月07日"));
    EXPECT_EQ(dates->WeeksLabel()->text(), QStringLiteral("本学期的周数"));

    for (const QDate day : {QDate(2026, 9, 13), QDate(2026, 9, 8), QDate(2026, 9, 12)}) {
        SCOPED_TRACE(day.toString().toStdString());
        Modal::Script script;
        dates->Calendar()->setSelectedDate(day);
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你必须选择某个星期一作为开学第一天")});
        EXPECT_EQ(dates->FirstDay(0), stored);
        EXPECT_EQ(dates->Calendar()->selectedDate(), stored);
    }
    {
        Modal::Script script;
        dates->Calendar()->setSelectedDate(QDate(2026, 9, 21));
        EXPECT_TRUE(script.Messages().isEmpty());
        EXPECT_EQ(dates->FirstDay(0), QDate(2026, 9, 21));
        EXPECT_EQ(dates->DayLine()->text(), QStringLiteral("你现在设定本学期的第一天是2026年09月21日"));
    }

    const struct {
        const char* typed;
        const char* message;
    } weeks[] = {
        {"54", "请输入一个在 0 和 53 之间的整数。"},
        {"-1", "请输入一个在 0 和 53 之间的整数。"},
        {"ab", "请输入一个整数。"},
        {"", "请输入一个整数。"},
    };
    const int before = dates->Weeks(0);
    for (const auto& w : weeks) {
        SCOPED_TRACE(w.typed);
        sheet.Tabs()->setCurrentWidget(dates);
        dates->WeeksEdit()->setText(QString::fromUtf8(w.typed));
        Modal::Script script;
        dates->Radio(2)->click();
        EXPECT_EQ(script.Messages(), QStringList{QString::fromUtf8(w.message)});
        EXPECT_EQ(dates->Shown(), 0);
        EXPECT_TRUE(dates->Radio(0)->isChecked());
        EXPECT_EQ(dates->Weeks(0), before);
        // OK is refused as well, showing the dates page.
        sheet.Tabs()->setCurrentIndex(0);
        Modal::Script ok;
        sheet.OnOK();
        EXPECT_EQ(ok.Messages(), QStringList{QString::fromUtf8(w.message)});
        EXPECT_EQ(sheet.Tabs()->currentWidget(), dates);
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
    }
    sheet.Tabs()->setCurrentWidget(dates);
    dates->WeeksEdit()->setText(QStringLiteral("53"));
    dates->Radio(2)->click();
    EXPECT_EQ(dates->Weeks(0), 53);
    EXPECT_EQ(dates->Shown(), 2);
    EXPECT_EQ(dates->WeeksLabel()->text(), QStringLiteral("假期的周数"));
}

// OK after only switching between the semesters sends no update.
TEST_F(SettingsTest, OkAfterOnlySwitchingSemestersSendsNoUpdate)
{
    CVekSqlOdbc& db = m_database.Db();
    db.ExecuteSql(QStringLiteral("create table configer_updates (n integer)"));
    db.ExecuteSql(QStringLiteral(
        "create function count_configer_update() returns trigger language plpgsql as "
        "$$ begin insert into configer_updates values (1); return null; end $$"));
    db.ExecuteSql(QStringLiteral("create trigger configer_updated after update on configer "
                                 "for each row execute function count_configer_update()"));
    CTessariumView& view = MakeView();
    const auto events = RunSettings(view, [](CPPSConfig& sheet) {
        for (int i : {1, 2, 0, 2})
            QTest::mouseClick(sheet.DatePage()->Radio(i), Qt::LeftButton);
        sheet.OnOK();
    });
    EXPECT_TRUE(Texts(events).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from configer_updates")), 0);

    // A changed week count sends exactly its own update.
    RunSettings(view, [](CPPSConfig& sheet) {
        QTest::mouseClick(sheet.DatePage()->Radio(2), Qt::LeftButton);
        sheet.DatePage()->WeeksEdit()->setText(QStringLiteral("8"));
        QTest::mouseClick(sheet.DatePage()->Radio(0), Qt::LeftButton);
        sheet.OnOK();
    });
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from configer_updates")), 1);
    EXPECT_EQ(Count(QStringLiteral("select xueqi_weekcount from configer where xueqi = 2")), 8);
}

// The sheet's closing rules: which question each way of closing asks, and
// how the answer ends it.
TEST_F(SettingsTest, ClosingRules)
{
    enum How { kOk, kCancel, kCloseBox };
    const struct {
        const char* name;
        How how;
        bool datesChanged;
        bool usersModified;
        std::vector<int> answers;
        QStringList asked;
        int result;  // -1: the sheet stays open
    } cases[] = {
        {"ok plain", kOk, true, false, {}, {}, QDialog::Accepted},
        {"ok users yes", kOk, false, true, {QMessageBox::Yes}, {kUsersModified}, -1},
        {"ok users no", kOk, false, true, {QMessageBox::No}, {kUsersModified}, QDialog::Accepted},
        {"cancel plain", kCancel, false, false, {}, {}, QDialog::Rejected},
        {"cancel dates yes", kCancel, true, false, {QMessageBox::Yes}, {kAskKeep}, QDialog::Accepted},
        {"cancel dates no", kCancel, true, false, {QMessageBox::No}, {kAskKeep}, QDialog::Rejected},
        {"cancel dates cancel", kCancel, true, false, {QMessageBox::Cancel}, {kAskKeep}, -1},
        {"cancel users yes", kCancel, false, true, {QMessageBox::Yes}, {kAskKeep}, QDialog::Accepted},
        {"close plain", kCloseBox, false, false, {}, {}, QDialog::Rejected},
        {"close users yes", kCloseBox, false, true, {QMessageBox::Yes}, {kUsersModified}, -1},
        {"close users no", kCloseBox, false, true, {QMessageBox::No}, {kUsersModified}, QDialog::Rejected},
        {"close both no yes", kCloseBox, true, true, {QMessageBox::No, QMessageBox::Yes}, {kUsersModified, kAskKeep},
         QDialog::Accepted},
        {"close dates cancel", kCloseBox, true, false, {QMessageBox::Cancel}, {kAskKeep}, -1},
    };
    // The campus's class in week 1 would leave the semester with a later
    // first day.
    m_database.Db().ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_user = '数学系'"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPPSConfig sheet(m_app);
        sheet.show();
        if (c.datesChanged)
            sheet.DatePage()->Calendar()->setSelectedDate(QDate(2026, 9, 14));
        if (c.usersModified) {
            CUserGrid* grid = sheet.UsersPage()->Grid();
            const int row = grid->GetRowCount() - 1;
            grid->SetItemTextAt(CUserGrid::kLogin, row, QStringLiteral("someone"));
            grid->AppendNewRow();
        }
        Modal::Script script;
        for (int a : c.answers)
            script.Answer(a);
        switch (c.how) {
        case kOk:
            sheet.OnOK();
            break;
        case kCancel:
            sheet.OnCancel();
            break;
        case kCloseBox:
            sheet.close();
            break;
        }
        EXPECT_EQ(script.Messages(), c.asked);
        EXPECT_EQ(script.unexpected, 0);
        if (c.result < 0) {
            EXPECT_TRUE(sheet.isVisible());
        } else {
            EXPECT_FALSE(sheet.isVisible());
            EXPECT_EQ(sheet.result(), c.result);
        }
    }
}

// The edit boxes take no more than their limit in bytes (a Chinese
// character counts two); a longer value from elsewhere is refused at OK
// with the toolkit's message.
TEST_F(SettingsTest, SettingsTextLimits)
{
    m_app.m_sSchoolName = QStringLiteral("一二三四五六七八九十一");  // 22 bytes
    CPPSConfig sheet(m_app);
    sheet.show();
    CPPAConfig* config = sheet.ConfigPage();
    config->UserEdit()->clear();
    TypeText(config->UserEdit(), QStringLiteral("教务处办公室"));
    EXPECT_EQ(config->UserEdit()->text(), QStringLiteral("教务处办"));
    config->UserEdit()->clear();
    TypeText(config->UserEdit(), QStringLiteral("abc教务处x"));
    EXPECT_EQ(config->UserEdit()->text(), QStringLiteral("abc教务x"));

    sheet.Tabs()->setCurrentIndex(2);
    Modal::Script script;
    sheet.OnOK();
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("请输入不多于 20 个的字符。")});
    EXPECT_EQ(sheet.Tabs()->currentWidget(), config);
    EXPECT_TRUE(sheet.isVisible());

    config->SchoolEdit()->setText(QStringLiteral("一二三四五六七八九十"));
    sheet.OnOK();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}
