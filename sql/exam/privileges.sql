-- Rights on the exam functions.  The lookups are open to every role (the
-- wizard's queries are read-only); the functions that write the timetable
-- are for "管理" and "超级管理员"; like the other writing functions they
-- run as their owner.
revoke execute on function
    ex_day_id(integer, integer, integer), ex_day_text(integer, integer, integer),
    ex_room_conflict(varchar, varchar, integer, integer, integer),
    ex_room_single_free(integer, integer, integer, integer, varchar, varchar),
    ex_room_free(integer, varchar, varchar, varchar, integer, integer, integer),
    ex_room_fill(varchar, varchar, varchar, integer, integer, integer),
    ex_room_exchange(varchar, varchar, varchar, varchar, varchar, integer, integer, integer, integer)
    from public;

grant execute on function
    ex_day_id(integer, integer, integer), ex_day_text(integer, integer, integer),
    ex_room_conflict(varchar, varchar, integer, integer, integer),
    ex_room_single_free(integer, integer, integer, integer, varchar, varchar),
    ex_room_free(integer, varchar, varchar, varchar, integer, integer, integer)
    to "查看", "管理", "超级管理员";

grant execute on function
    ex_room_fill(varchar, varchar, varchar, integer, integer, integer),
    ex_room_exchange(varchar, varchar, varchar, varchar, varchar, integer, integer, integer, integer)
    to "管理", "超级管理员";
