-- The read-only role of the web service.  It is created (nologin) with the
-- other roles (roles.sql, which also runs before every restore of the
-- database); scripts/web.sh makes its login.  It reads nothing directly: no
-- table, no lending history, no users, no settings but what web_info()
-- returns; only the web read functions.

grant usage on schema public to tessarium_web;
grant execute on function
    web_info(), web_semesters(), web_periods(), web_buildings(), web_use_types(),
    web_free_rooms(integer, integer, integer, varchar, integer, integer, integer),
    web_room(integer), web_room_cells(integer, integer, integer), web_room_week(integer, integer, date)
    to tessarium_web;
