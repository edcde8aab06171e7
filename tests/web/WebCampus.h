#pragma once
// The small campus with its timetable completed and a few lendings of
// 2026-09-08 (week 1, 星期二), plus a login of the web service's read-only
// role, for the web service's tests.
//
//   一教101 (id 11) periods 1,2: "<script>alert(1)</script>"
//   一教102 (id 12) period 3:    "数学系, 讲座; 答辩"
//   二教201 (id 13) period 1:    "物理"
//   二教202 (id 14) restricted, open only on that day in periods 1..4

#include <gtest/gtest.h>

#include <memory>

#include "SessionPool.h"
#include "TestServer.h"
#include "WebApi.h"

class WebCampus : public ::testing::Test {
protected:
    static constexpr const char* kScript = "<script>alert(1)</script>";

    void SetUp() override;
    void TearDown() override;

    // The rooms that the program's own day search (as the main view runs
    // it) finds free in every period of `periods` on week 1, 星期二.
    QStringList ProgramFreeRooms(const QVector<int>& periods);
    // The single-room view's cells of room `id` in week `week`, as
    // "day|period order|text" rows.
    QStringList SingleRoomWeek(int id, int week);
    // Publishes the user texts (true) or "已占用".
    void ShowUserTexts(bool show);

    TestDatabase m_database;
    QString m_login;
    QString m_password;
    std::unique_ptr<SessionPool> m_pool;
    std::unique_ptr<WebApi> m_api;
};
