-- The room ids that have cells but no row in any semester: cells no room
-- owns, which no screen shows.  The writers lock a room before making its
-- cells and the removal of a room takes its cells along, so there should
-- be none.  The distinct room ids are walked through the timetable's key,
-- one probe each (a few thousand), instead of reading a million cells.
create function tess_orphan_rooms()
returns setof integer
language sql
stable
as $$
    with recursive r (id) as (
        select min(a.ap_roomid) from room_ap a
        union all
        select (select min(a.ap_roomid) from room_ap a where a.ap_roomid > r.id)
          from r
         where r.id is not null
    )
    select r.id
      from r
     where r.id is not null
       and not exists (select 1 from room_xueqi x where x.id = r.id)
$$;

-- Number of timetable cells missing from a semester: every enabled room
-- needs a cell for each period and each day of the semester's weeks.
-- Cells that belong to no room (see tess_orphan_rooms) are counted too,
-- since the completion removes them.  0 means complete.  Read-only; run
-- at every start by every user, so it counts each room's cells through the
-- key rather than scanning the table.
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
    select v_missing + coalesce(sum(n.cells), 0)
      into v_missing
      from tess_orphan_rooms() o
     cross join lateral (select count(*) as cells from room_ap a where a.ap_roomid = o) n;
    return v_missing;
end
$$;
