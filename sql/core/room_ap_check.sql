-- Number of timetable cells missing from a semester: every enabled room
-- needs a cell for each period and each day of the semester's weeks.
-- 0 means complete.  Read-only; run at every start by every user.
create function room_ap_check(p_xueqi integer)
returns integer
language plpgsql
stable
as $$
declare
    v_weeks    integer := tess_weekcount(p_xueqi);
    v_rooms    integer;
    v_periods  integer;
    v_existing integer;
begin
    select count(*) into v_rooms from room_xueqi x where x.room_xueqi = p_xueqi;
    select count(*) into v_periods from room_jieci;
    select count(*) into v_existing
      from room_xueqi x
      join room_ap a on a.ap_roomid = x.id
     where x.room_xueqi = p_xueqi
       and a.ap_dateid between 11 and v_weeks * 10 + 7;
    return v_rooms * v_weeks * 7 * v_periods - v_existing;
end
$$;
