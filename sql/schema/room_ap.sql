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
--
-- The table holds about a million rows per semester, so it carries no
-- foreign keys: their per-row checks would triple the time of completing
-- a semester.  Cells are created only by the functions, for existing rooms
-- and periods, and the triggers below remove the cells of a room leaving a
-- semester or of a deleted period.
create table room_ap (
    ap_roomid  integer      not null,
    ap_dateid  integer      not null check (ap_dateid % 10 between 1 and 7 and ap_dateid > 0),
    ap_jiecidm integer      not null,
    ap_user    varchar(255) not null default '',
    primary key (ap_roomid, ap_dateid, ap_jiecidm)
);

-- The used and closed cells by day and period: the day search reads a whole
-- day, the search by week some periods of some days, for every room at once
-- in one range each instead of a lookup per room and cell.  The index holds
-- the user too, so that these reads never visit the table (the cells of one
-- room and day lie scattered over as many table pages as there are cells).
-- Free cells are left out: completing a semester adds none to it, and a
-- cell missing from it is free or not there at all.
create index room_ap_used_by_day on room_ap (ap_dateid, ap_jiecidm, ap_roomid) include (ap_user)
    where ap_user <> '';

-- The cells of the rooms a statement removed from their semesters go in one
-- statement: removing a whole semester's rooms (the rollover) then reads the
-- timetable once in table order, instead of one look per room that steps
-- through the room's cells by the key and visits a table page for each.
create function room_ap_delete_room_cells()
returns trigger
language plpgsql
as $$
begin
    delete from room_ap a where a.ap_roomid in (select o.id from tess_gone_rooms o);
    return null;
end
$$;

create trigger room_xueqi_delete_cells
    after delete on room_xueqi
    referencing old table as tess_gone_rooms
    for each statement execute function room_ap_delete_room_cells();

create function room_ap_delete_period_cells()
returns trigger
language plpgsql
as $$
begin
    delete from room_ap a where a.ap_jiecidm = old.jieciid;
    return old;
end
$$;

create trigger room_jieci_delete_cells
    after delete on room_jieci
    for each row execute function room_ap_delete_period_cells();
