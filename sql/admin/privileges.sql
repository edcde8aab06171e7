-- Rights on the administration functions.  Changing rooms, buildings, use
-- types, periods and restricted slots is for "管理" and "超级管理员";
-- users and passwords are for "超级管理员" only; whether a login exists
-- may be asked by everyone.
revoke execute on function
    admin_check_name_chars(varchar, varchar),
    room_update(integer, integer, integer, varchar, integer, integer),
    roomxueqi_update(integer, integer, integer, integer, integer),
    building_update(integer, integer, varchar),
    room_use_xz_update(integer, integer, varchar),
    room_jieci_update(integer, integer, varchar, integer, varchar, integer),
    room_limit(integer, integer, integer, integer, integer, varchar),
    dbo.fun_exist_login(varchar),
    admin_require_user_manager(), admin_check_login(varchar, boolean),
    admin_run_password_ddl(text, varchar), admin_revoke_app_roles(varchar, varchar),
    admin_is_managed(varchar), admin_require_managed(varchar), admin_check_password(varchar),
    user_management(integer, varchar, varchar, varchar, varchar),
    sp_password(varchar, varchar, varchar)
    from public;

grant usage on schema dbo to "查看", "管理", "超级管理员";
grant execute on function dbo.fun_exist_login(varchar) to "查看", "管理", "超级管理员";

grant execute on function
    admin_check_name_chars(varchar, varchar),
    room_update(integer, integer, integer, varchar, integer, integer),
    roomxueqi_update(integer, integer, integer, integer, integer),
    building_update(integer, integer, varchar),
    room_use_xz_update(integer, integer, varchar),
    room_jieci_update(integer, integer, varchar, integer, varchar, integer),
    room_limit(integer, integer, integer, integer, integer, varchar)
    to "管理", "超级管理员";

-- The user functions run as tessarium_user_admin (see users.sql and
-- roles.sql), which therefore needs their helpers and the users table.
grant execute on function
    admin_require_user_manager(), admin_check_login(varchar, boolean),
    admin_run_password_ddl(text, varchar), admin_revoke_app_roles(varchar, varchar),
    admin_is_managed(varchar), admin_require_managed(varchar), admin_check_password(varchar),
    user_management(integer, varchar, varchar, varchar, varchar),
    sp_password(varchar, varchar, varchar)
    to tessarium_user_admin;
grant execute on function
    user_management(integer, varchar, varchar, varchar, varchar),
    sp_password(varchar, varchar, varchar)
    to "超级管理员";
grant select, insert, update, delete on tessarium_user to tessarium_user_admin;
alter function user_management(integer, varchar, varchar, varchar, varchar) owner to tessarium_user_admin;
alter function sp_password(varchar, varchar, varchar) owner to tessarium_user_admin;

-- The semester dates: what a change would move is asked by everyone who
-- opens the dates page; moving is for those who may change the dates.
revoke execute on function semester_move_check(integer, date, integer), semester_move(integer, date, integer)
    from public;
grant execute on function semester_move_check(integer, date, integer) to "查看", "管理", "超级管理员";
grant execute on function semester_move(integer, date, integer) to "管理", "超级管理员";
