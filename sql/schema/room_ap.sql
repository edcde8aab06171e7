-- The timetable: one row per room of a semester, day and period.
--
-- ap_roomid holds the per-semester id (room_xueqi.id), not the room id:
-- the cells then belong to exactly one semester, so statements that name
-- only the room id (the summary's clearing update) touch one semester, and
-- the semester rollover re-labels room_xueqi rows without moving a cell.
--
-- ap_dateid = week * 10 + weekday (1 Monday .. 7 Sunday).
-- ap_user: '' free, '禁用' a closed slot of a restricted room, anything
-- else the user of the cell.
--
-- The table is dense: every enabled room has a row for every period and
-- every day of the semester's weeks (room_ap_check counts missing rows,
-- room_ap_makeup adds them), so the readers can rely on complete groups.
create table room_ap (
    ap_roomid  integer      not null references room_xueqi on delete cascade,
    ap_dateid  integer      not null check (ap_dateid % 10 between 1 and 7 and ap_dateid > 0),
    ap_jiecidm integer      not null references room_jieci on delete cascade,
    ap_user    varchar(255) not null default '',
    primary key (ap_roomid, ap_dateid, ap_jiecidm)
);
create index room_ap_jiecidm on room_ap (ap_jiecidm);
