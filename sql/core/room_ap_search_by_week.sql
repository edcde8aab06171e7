-- Rooms of a semester that are free on weekday p_day in every week
-- p_start..p_end (all weeks, or odd/even only by p_parity) in every period
-- of p_jieci: one row per room with its name, head count (exam places for
-- the use type "考试", else seats), per-semester id, building name, room
-- number and room id.  A used or closed cell in any of these weeks excludes
-- the room.  A cell not made yet reads as the fill will make it (as in the
-- day search): free in an unrestricted room, closed in a restricted one.
-- p_use: use type code, -2 for all.  p_count is implied by p_jieci.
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
    v_first   integer;
    v_last    integer;
    v_weeks   bigint;   -- the target weeks as bits (bit w for week w)
begin
    select array_agg(distinct t.dateid), array_agg(distinct t.jiecidm)
      into v_dateids, v_jiecis
      from tess_target_cells(p_day, p_start, p_end, tess_period_list(p_jieci), p_parity,
                             tess_weekcount(p_xueqi)) t;
    v_cells := coalesce(cardinality(v_dateids) * cardinality(v_jiecis), 0);
    if v_cells = 0 then
        return;   -- no day of the semester matches: nothing can be lent
    end if;

    select bit_or(1::bigint << (d / 10)) into v_weeks from unnest(v_dateids) as d;

    -- The semester's rooms have ids in this range (mostly together): the
    -- read of used cells stays within the semester.
    select min(x.id), max(x.id) into v_first, v_last from room_xueqi x where x.room_xueqi = p_xueqi;

    -- A room qualifies when none of its target cells is used or closed
    -- and, for a restricted room, all of them exist (one key look-up per
    -- cell, for those few rooms only).  The used and closed cells come from
    -- the kept usage rows (see room_ap_usage.sql), which the timetable's
    -- triggers keep equal to the cells in the same transaction: one row per
    -- room and chosen period of the day, its weeks as bits, instead of one
    -- index entry per week.
    -- The statement is planned for the values of each call: the plan made
    -- once for any values, which the server switches to after five calls,
    -- took twice as long.
    return query execute $sql$
    with used_rooms as (
        select u.ap_roomid
          from room_ap_usage u
         where u.ap_day = $1 and u.ap_jiecidm = any ($2)
           and u.ap_roomid between $3 and $4
           and u.all_weeks & $5 <> 0
    )
    select v.roomname, case when $6 then v.zkrs else v.zws end, v.id, v.louname, v.room, v.croomid
      from view_tessarium v
     where v.room_xueqi = $7
       and ($8 = -2 or v.use_xz = $8)
       and v.id not in (select u.ap_roomid from used_rooms u)
       and (v.limit_xz = 1000
            or (select count(*)
                  from unnest($9) as d
                 cross join unnest($2) as j
                  join room_ap a on a.ap_roomid = v.id and a.ap_dateid = d and a.ap_jiecidm = j) = $10)
     order by v.roomname
    $sql$ using p_day, v_jiecis, v_first, v_last, v_weeks, v_exam, p_xueqi, p_use, v_dateids, v_cells;
end
$$;
