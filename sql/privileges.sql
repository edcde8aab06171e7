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
