-- Number of timetable cells missing from a semester: every enabled room
-- needs a cell for each period and each day of the semester's weeks.
-- 0 means complete.  Read-only; run at every start by every user, so it
-- counts each room's cells through the key rather than scanning the table.
create function room_ap_check(p_xueqi integer)
returns integer
language plpgsql
stable
as $$
declare
    v_weeks    integer := tess_weekcount(p_xueqi);
    v_periods  integer;
    v_missing  integer;
begin
    select count(*) into v_periods from room_jieci;
    select coalesce(sum(v_weeks * 7 * v_periods - n.cells), 0)
      into v_missing
      from room_xueqi x
     cross join lateral (select count(*) as cells
                           from room_ap a
                          where a.ap_roomid = x.id
                            and a.ap_dateid between 11 and v_weeks * 10 + 7) n
     where x.room_xueqi = p_xueqi;
    return v_missing;
end
$$;
