#pragma once
// Two clerks on the small campus with its timetable completed: the session
// under test (m_db) and another clerk's (m_other), each its own connection.

#include <gtest/gtest.h>

#include "SmallCampus.h"
#include "TestServer.h"

class TwoClerks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SmallCampus::Create(m_database.Db());
        m_database.Db().ExecuteSql(QStringLiteral("{call room_ap_makeup ( 0) }"));
        m_db = m_database.Connect();
        m_other = m_database.Connect();
    }
    void TearDown() override
    {
        m_db.Disconnect();
        m_other.Disconnect();
    }

    TestDatabase m_database;
    CVekSqlOdbc m_db;
    CVekSqlOdbc m_other;
};
