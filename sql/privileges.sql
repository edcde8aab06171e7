-- Rights of the application roles.  The database enforces them:
--   "查看"       reads everything, changes nothing;
--   "管理"       also changes data, through the functions and the few direct
--               statements of the program (timetable cells, semester dates,
--               enabling rooms in a semester);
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

-- Direct statements of the program.
grant insert, update, delete on room_ap, configer, room_xueqi to "管理", "超级管理员";
grant usage on all sequences in schema public to "管理", "超级管理员";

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
    tess_usage_summary(varchar, integer, integer, varchar, varchar)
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

-- The timetable import's write: "管理" and "超级管理员".
grant execute on function
    tess_import_load(integer[], integer[], integer[], varchar[], varchar[], varchar[], integer[]),
    tess_import_write(integer, boolean),
    tess_import_displaced_list(),
    tess_import_analyze()
    to "管理", "超级管理员";
