// The login dialog, the server-name dialog and the help dialog, driven with
// real key and mouse events offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DlgHelp.h"
#include "DlgSetServeName.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "WelcomeDlg.h"

namespace {

// Types `text` into `widget` one character at a time (also characters
// outside Latin-1, which QTest::keyClicks cannot send).
void Type(QWidget* widget, const QString& text)
{
    // Each character goes in as the key event's text with an unknown key code, so the line edit
    // inserts it whatever script it belongs to.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(WelcomeDlgTest, FieldsSemesterAndOk)
{
    CTessariumApp app;
    // Starting at 0 makes the combo open on its first entry, so the two Down presses below step to
    // 1 and then 2.
    app.m_nXueqi = 0;
    CWelcomeDlg dlg(app);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    EXPECT_EQ(dlg.windowTitle(), "Tessarium");
    EXPECT_EQ(dlg.PasswordEdit()->echoMode(), QLineEdit::Password);
    ASSERT_EQ(dlg.XueqiCombo()->count(), 3);
    EXPECT_EQ(dlg.XueqiCombo()->itemText(0), "本学期");
    EXPECT_EQ(dlg.XueqiCombo()->itemText(1), "下学期");
    EXPECT_EQ(dlg.XueqiCombo()->itemText(2), "假期");
    EXPECT_EQ(dlg.XueqiCombo()->currentIndex(), 0);

    // The window is the inscribed ellipse: corners are cut away.
    const QRegion mask = dlg.mask();
    EXPECT_TRUE(mask.contains(dlg.rect().center()));
    // Points this close to the corners lie outside an ellipse inscribed in the dialog's rectangle.
    EXPECT_FALSE(mask.contains(QPoint(2, 2)));
    EXPECT_FALSE(mask.contains(QPoint(dlg.width() - 3, dlg.height() - 3)));

    QTest::keyClicks(dlg.UserEdit(), "sa");
    // The spaces must come back unchanged: the password is not trimmed.
    QTest::keyClicks(dlg.PasswordEdit(), "se cret ");
    EXPECT_EQ(dlg.UserName(), "sa");
    EXPECT_EQ(dlg.Password(), "se cret ");

    // Each choice takes effect at once, before "确定".
    QTest::keyClick(dlg.XueqiCombo(), Qt::Key_Down);
    EXPECT_EQ(app.m_nXueqi, 1);
    QTest::keyClick(dlg.XueqiCombo(), Qt::Key_Down);
    EXPECT_EQ(app.m_nXueqi, 2);
    QTest::keyClick(dlg.XueqiCombo(), Qt::Key_Up);
    EXPECT_EQ(app.m_nXueqi, 1);

    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(WelcomeDlgTest, HelpOpensTheLoginHelp)
{
    CTessariumApp app;
    CWelcomeDlg dlg(app);
    dlg.show();
    QString title, text, caption;
    // Every dialog that opens is closed as rejected, after the help dialog's texts have been
    // copied out.
    Modal::Script script([&](const Modal::Event& e, QString&) {
        if (auto* help = qobject_cast<CDlgHelp*>(e.dialog)) {
            caption = help->windowTitle();
            title = help->Title();
            text = help->Text();
        }
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(dlg.HelpButton(), Qt::LeftButton);
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(caption, "帮助");
    EXPECT_EQ(title, "登录帮助");
    EXPECT_TRUE(text.startsWith("1、"));
    EXPECT_TRUE(text.contains("PostgreSQL"));
    EXPECT_TRUE(text.contains("\n2、"));
    EXPECT_TRUE(text.endsWith("\n3、第一次登录时你必须用sa用户名登录，系统在第一次正常登录时会自动创建原始数据库。"));
    EXPECT_TRUE(dlg.isVisible());  // help does not end the login
}

// Horizontal extent of the blue school-name pixels inside `area`.
std::pair<int, int> BlueExtent(const QImage& image, const QRect& area)
{
    // The sentinels survive when no pixel matches, so right = -1 means nothing blue was drawn.
    int left = INT_MAX, right = -1;
    // The area is clamped to the image, so a band reaching past the edge reads no pixel outside
    // it.
    for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y)
        for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 180 && c.red() < 90 && c.green() < 90) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    return {left, right};
}

TEST(WelcomeDlgTest, SchoolNameFillsItsBand)
{
    // A single character, a long Chinese name and a short Latin one, so both stretching and
    // shrinking are exercised.
    for (const QString& name : {QStringLiteral("学"), QStringLiteral("东方理工大学继续教育学院"), QStringLiteral("ABC")}) {
        SCOPED_TRACE(name.toStdString());
        CTessariumApp app;
        app.m_sSchoolName = name;
        CWelcomeDlg dlg(app);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        const QRect band = dlg.SchoolBand();
        ASSERT_GT(band.height(), 10);
        EXPECT_LT(band.bottom(), dlg.UserEdit()->geometry().top());
        const QImage image = dlg.grab().toImage();
        // Nothing blue outside the band (with a little slack for glyph edges).
        const auto [left, right] = BlueExtent(image, dlg.rect());
        ASSERT_GE(right, 0) << "school name not drawn";
        EXPECT_GE(left, band.left() - 2);
        EXPECT_LE(right, band.right() + 2);
        // And it spans most of the band, whatever its length.
        EXPECT_GT(right - left, band.width() * 6 / 10);
    }
}

// A real message box shows its text as written, even when it looks like
// markup, and returns the button pressed.
TEST(MessageBoxTest, ShowsTextAsWrittenAndReturnsTheButton)
{
    const QString text = QStringLiteral("<b>一教101</b> 被借用\n第二行");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // AskYesNo blocks in the box's own event loop; the zero-delay timer fires inside that loop,
    // once the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == text)
                shown = label->text();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(Modal::AskYesNo(nullptr, text), QMessageBox::No);
    // Plain text means the "<b>" tags are shown as characters instead of turning the name bold.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

TEST(DlgHelpTest, ShowsTitleAndText)
{
    CDlgHelp help("标题", "第一行\n第二行");
    EXPECT_EQ(help.windowTitle(), "帮助");
    EXPECT_TRUE(help.isModal());
    EXPECT_EQ(help.Title(), "标题");
    EXPECT_EQ(help.Text(), "第一行\n第二行");
}

// The server-name dialog against a private settings store.
class ServerNameTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CTessariumApp app;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both the environment variable and the settings path point at the temporary folder, so
        // the test neither reads nor changes the user's real settings and starts with no stored
        // name.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        app.m_sServerName = "(local)";
    }

    static QVariant StoredServerName()
    {
        return QSettings(QStringLiteral("VEK"), QStringLiteral("Tessarium")).value("ServerName");
    }
};

struct ServerNameCase {
    const char* name;
    QString typed;
    bool ok;
    QString expected;  // m_sServerName afterwards
    // Whether the settings store must hold the name afterwards; when false the key must be absent
    // altogether.
    bool written;
};

class ServerNameCaseTest : public ServerNameTest, public ::testing::WithParamInterface<ServerNameCase> {};

TEST_P(ServerNameCaseTest, StoresOnlyAChangedName)
{
    const ServerNameCase& c = GetParam();
    CDlgSetServeName dlg(app);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "设置服务器名称");
    EXPECT_EQ(dlg.NameEdit()->text(), "(local)");
    // The field is emptied first so the typed text replaces "(local)" instead of being appended to
    // it.
    dlg.NameEdit()->selectAll();
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Delete);
    Type(dlg.NameEdit(), c.typed);
    QTest::mouseClick(c.ok ? dlg.OkButton() : dlg.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(app.m_sServerName, c.expected);
    if (c.written)
        EXPECT_EQ(StoredServerName().toString(), c.expected);
    else
        EXPECT_FALSE(StoredServerName().isValid());
}

// Only a trimmed name that differs from the current one is stored: "  (local) " trims to the
// current name and writes nothing, while a cancelled dialog leaves both the name and the store
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerNameCaseTest,
    ::testing::Values(ServerNameCase{"SameName", "(local)", true, "(local)", false},
                      ServerNameCase{"SameNameWithBlanks", "  (local) ", true, "(local)", false},
                      ServerNameCase{"NewNameTrimmed", " dbhost:5433 ", true, "dbhost:5433", true},
                      ServerNameCase{"Cancel", "dbhost", false, "(local)", false},
                      // 60 two-byte characters: the field keeps 49 (98 bytes).
                      ServerNameCase{"LongNameCut", QString(60, QChar(0x670D)), true, QString(49, QChar(0x670D)), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
