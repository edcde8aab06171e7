// The five settings: defaults on first run, reading, the 99-byte limit.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "TessariumApp.h"

namespace {

// Points the settings store at a private folder for the test's life.
class SettingsTest : public ::testing::Test {
protected:
    // Lives as long as the fixture, so every file the store writes goes away with the test.
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The environment variable and both setPath calls send user-scope settings into the
        // temporary folder, whichever format the store uses; this has to happen before the first
        // QSettings is built, so it sits in SetUp ahead of any test body.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }

    // Opens the store directly; the checks rely on it being the same store that ReadSettings reads
    // and writes.
    static QSettings Store() { return QSettings(QStringLiteral("VEK"), QStringLiteral("Tessarium")); }
};

TEST_F(SettingsTest, FirstRunWritesTheFiveDefaults)
{
    CTessariumApp app;
    app.ReadSettings();
    EXPECT_EQ(app.m_sDatabaseName, "vek_tessarium");
    EXPECT_EQ(app.m_sServerName, "(local)");
    EXPECT_EQ(app.m_sSchoolName, "学校名称");
    EXPECT_EQ(app.m_sUserName, "UserName");
    EXPECT_EQ(app.m_bPrintBeforeSave, 0);

    QSettings store = Store();
    EXPECT_EQ(store.value("DatabaseName").toString(), "vek_tessarium");
    EXPECT_EQ(store.value("ServerName").toString(), "(local)");
    EXPECT_EQ(store.value("SchoolName").toString(), "学校名称");
    EXPECT_EQ(store.value("UserName").toString(), "UserName");
    EXPECT_EQ(store.value("PrintBeforeSave").toInt(), 0);
    // value().toInt() also gives 0 for a missing key, so contains() is what proves the default 0
    // was really written.
    EXPECT_TRUE(store.contains("PrintBeforeSave"));
}

struct ReadCase {
    const char* name;
    // Values in the store before start-up (key, value).
    std::vector<std::pair<const char*, QVariant>> stored;
    QString databaseName, serverName, schoolName, userName;
    int printBeforeSave;
};

class SettingsReadTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, ReadsWhatFitsAndKeepsDefaultsForTheRest)
{
    const ReadCase& c = GetParam();
    {
        QSettings store = Store();
        // The block ends the QSettings before the application starts, so its values are written
        // out before ReadSettings reads them.
        for (const auto& [key, value] : c.stored)
            store.setValue(key, value);
    }
    CTessariumApp app;
    app.ReadSettings();
    EXPECT_EQ(app.m_sDatabaseName, c.databaseName);
    EXPECT_EQ(app.m_sServerName, c.serverName);
    EXPECT_EQ(app.m_sSchoolName, c.schoolName);
    EXPECT_EQ(app.m_sUserName, c.userName);
    EXPECT_EQ(app.m_bPrintBeforeSave, c.printBeforeSave);

    // A store that already had values is not filled up with defaults.
    QSettings store = Store();
    // The key count matches the stored count even when values are rejected: in
    // HundredBytesDoNotFit two keys go in, the defaults come back, and two keys remain.
    EXPECT_EQ(store.allKeys().size(), int(c.stored.size()));
}

// By the byte counts noted here, each of these characters takes two bytes: 49 × 2 + 1 = 99 fits,
// while 50 × 2 = 100 does not.
const QString k49Wide = QString(49, QChar(0x5B66)) + QStringLiteral("x");  // 99 bytes
const QString k50Wide = QString(50, QChar(0x5B66));                        // 100 bytes

// Each instance is named after its name field. The last two cases show that a non-number leaves
// PrintBeforeSave at 0, while an empty text does replace the server default.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsReadTest,
    ::testing::Values(
        ReadCase{"OneValue", {{"SchoolName", QStringLiteral("东方大学")}}, "vek_tessarium", "(local)", "东方大学", "UserName", 0},
        ReadCase{"AllValues",
                 {{"DatabaseName", QStringLiteral("rooms")}, {"ServerName", QStringLiteral("dbhost:5433")},
                  {"SchoolName", QStringLiteral("东方大学")}, {"UserName", QStringLiteral("教务处")},
                  {"PrintBeforeSave", 1}},
                 "rooms", "dbhost:5433", "东方大学", "教务处", 1},
        ReadCase{"NinetyNineBytesFit", {{"UserName", k49Wide}}, "vek_tessarium", "(local)", "学校名称", k49Wide, 0},
        ReadCase{"HundredBytesDoNotFit", {{"UserName", k50Wide}, {"ServerName", QString(100, QLatin1Char('h'))}},
                 "vek_tessarium", "(local)", "学校名称", "UserName", 0},
        ReadCase{"PrintBeforeSaveNotANumber", {{"PrintBeforeSave", QStringLiteral("yes")}}, "vek_tessarium", "(local)",
                 "学校名称", "UserName", 0},
        ReadCase{"EmptyTextIsAValue", {{"ServerName", QString("")}}, "vek_tessarium", "", "学校名称", "UserName", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
