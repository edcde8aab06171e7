-- Rights of the application roles.  The database enforces them:
--   "查看"       reads everything, changes nothing;
--   "管理"       also changes data, through the functions and the few direct
--               statements of the program (emptying timetable cells,
--               semester dates, enabling rooms in a semester);
--   "超级管理员" also manages users (granted by the administration files).
-- Functions are not executable by PUBLIC; each role gets what it needs.
-- The writing functions run as their owner (security definer), so the
-- tables they write need no direct rights.

revoke execute on all functions in schema public from public;

grant usage on schema public to "查看", "管理", "超级管理员";
grant select on all tables in schema public to "查看", "管理", "超级管理员";

-- Used by check constraints, so every role that writes needs them.
grant execute on function tess_text_width(varchar) to "查看", "管理", "超级管理员";
grant execute on function tess_check_width(varchar, integer, varchar) to "管理", "超级管理员";

-- Every role may back up the database, which reads the sequences too.
grant select on all sequences in schema public to "查看", "管理", "超级管理员";

-- The few direct statements of the program, each limited to what it
-- writes: clearing timetable cells (the summary's correction), the
-- semester dates, and enabling rooms in a semester.  No role deletes
-- settings rows or inserts cells; texts go into the timetable only through
-- the functions, which check them.
grant update (ap_user) on room_ap to "管理", "超级管理员";
grant update (xueqi_weekcount, xueqi_startday) on configer to "管理", "超级管理员";
grant insert (room_xueqi, croomid) on room_xueqi to "管理", "超级管理员";
grant usage on sequence room_xueqi_id_seq to "管理", "超级管理员";

-- A direct update may only empty a cell: a text is written by the
-- functions, which run as the tables' owner.  Checked once per statement,
-- so the functions' bulk writes (fills, imports, the rollover) pay one
-- look at the catalogue instead of one per cell.
create function tess_room_ap_direct_write()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if exists (select 1 from pg_roles r
                where r.rolname = current_user
                  and (r.rolsuper or r.oid = (select c.relowner from pg_class c where c.oid = tg_relid))) then
        return null;
    end if;
    if exists (select 1
                 from tess_direct_new n
                 join tess_direct_old o using (ap_roomid, ap_dateid, ap_jiecidm)
                where n.ap_user <> '' and n.ap_user is distinct from o.ap_user) then
        raise exception '课表中的文字只能由本系统的借用、安排和汇总功能写入，不能直接修改' using errcode = '42501';
    end if;
    return null;
end
$$;
revoke execute on function tess_room_ap_direct_write() from public;
create trigger room_ap_direct_write
    after update on room_ap
    referencing old table as tess_direct_old new table as tess_direct_new
    for each statement
    execute function tess_room_ap_direct_write();

-- Helpers that the read-only functions call with the caller's rights.
grant execute on function
    tess_int_list(varchar),
    tess_period_list(varchar),
    tess_dateid(integer, integer),
    tess_weekday_name(integer),
    tess_cell_name(integer, integer, integer),
    tess_room_semester(integer),
    tess_semester_name(integer),
    tess_orphan_rooms(),
    tess_weekcount(integer),
    tess_empty_state(integer),
    tess_douser(),
    tess_target_cells(integer, integer, integer, integer[], integer, integer),
    tess_fill_targets(integer, integer, integer, integer, varchar, integer, integer),
    tess_week_ranges(bigint),
    tess_usage_summary(varchar, integer, integer, varchar, varchar),
    tess_usage_cut(varchar[], bigint[], bigint),
    tess_usage_semester(integer, varchar, varchar),
    tess_usage_from_week(integer, integer, varchar, varchar)
    to "查看", "管理", "超级管理员";

-- Timetable queries: every user.
grant execute on function
    room_ap_check(integer),
    room_ap_search(integer, integer, integer, integer, integer, varchar, varchar, varchar),
    room_ap_search_by_week(integer, integer, integer, varchar, integer, integer, integer, integer),
    room_ap_prefill_limit(integer, varchar, integer, integer, integer, varchar, integer, integer, integer),
    room_ap_prefill(integer, varchar, integer, integer, integer, varchar, integer, integer, integer),
    room_ap_hz(integer, integer, varchar, varchar),
    room_ap_hz_from_backup(varchar, varchar, varchar)
    to "查看", "管理", "超级管理员";

-- Timetable changes: "管理" and "超级管理员".
grant execute on function
    room_ap_makeup(integer),
    room_ap_update(varchar, integer, integer, varchar),
    tessarium_lend_history_update(integer, varchar, varchar, varchar, varchar, varchar, integer),
    room_ap_fill(integer, varchar, integer, integer, integer, varchar, integer, integer, integer),
    room_ap_fill_checked(integer, varchar, integer, integer, integer, varchar, integer, integer, integer),
    room_ap_fill_checked_many(integer, integer[], integer[], varchar[], integer[], integer[], integer[], varchar[],
                              integer[], integer[]),
    updateroomfromhz(integer, integer, integer, varchar, varchar),
    room_data_backup(varchar, integer)
    to "管理", "超级管理员";

-- The week range check of the timetable queries (see tess_target_cells).
grant execute on function tess_check_weeks(integer, integer, integer) to "查看", "管理", "超级管理员";

-- The timetable import's write: "管理" and "超级管理员".
grant execute on function
    tess_import_load(integer[], integer[], integer[], varchar[], varchar[], varchar[], integer[]),
    tess_import_write(integer, boolean),
    tess_import_displaced_list(),
    tess_import_analyze()
    to "管理", "超级管理员";

-- The day check of the day search, which runs with the caller's rights.
grant execute on function tess_search_day(integer, integer, integer) to "查看", "管理", "超级管理员";
