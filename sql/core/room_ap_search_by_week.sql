-- Rooms of a semester that are free on weekday p_day in every week
-- p_start..p_end (all weeks, or odd/even only by p_parity) in every period
-- of p_jieci: one row per room with its name, head count (exam places for
-- the use type "考试", else seats), per-semester id, building name, room
-- number and room id.  A used or closed cell in any of these weeks excludes
-- the room.  p_use: use type code, -2 for all.  p_count is implied by
-- p_jieci.
create function room_ap_search_by_week(p_day integer, p_start integer, p_end integer, p_jieci varchar,
                                       p_parity integer, p_use integer, p_xueqi integer, p_count integer)
returns table (roomname varchar(255), headcount integer, id integer, louname varchar(30),
               room varchar(30), croomid integer)
language plpgsql
stable
as $$
#variable_conflict use_column
declare
    v_exam    boolean := coalesce(p_use <> -2 and (select b.bzsm = '考试' from room_bz b where b.bzdm = p_use), false);
    v_dateids integer[];
    v_jiecis  integer[];
    v_cells   integer;
begin
    select array_agg(distinct t.dateid), array_agg(distinct t.jiecidm)
      into v_dateids, v_jiecis
      from tess_target_cells(p_day, p_start, p_end, tess_period_list(p_jieci), p_parity,
                             tess_weekcount(p_xueqi)) t;
    v_cells := coalesce(cardinality(v_dateids) * cardinality(v_jiecis), 0);
    if v_cells = 0 then
        return;   -- no day of the semester matches: nothing can be lent
    end if;

    -- One pass over the target cells of the semester's rooms (one range of
    -- the day index per day and period, which holds the user too), counting
    -- each room's free cells: a room qualifies when all of them are free.
    return query
    with free_cells as (
        select a.ap_roomid, count(*) filter (where a.ap_user = '') as free
          from room_ap a
          join room_xueqi x on x.id = a.ap_roomid and x.room_xueqi = p_xueqi
         where a.ap_dateid = any (v_dateids) and a.ap_jiecidm = any (v_jiecis)
         group by a.ap_roomid
    )
    select v.roomname, case when v_exam then v.zkrs else v.zws end, v.id, v.louname, v.room, v.croomid
      from view_tessarium v
      join free_cells f on f.ap_roomid = v.id and f.free = v_cells
     where v.room_xueqi = p_xueqi
       and (p_use = -2 or v.use_xz = p_use)
     order by v.roomname;
end
$$;
