-- Day id of week p_week, weekday p_day of semester p_xueqi, refused with a
-- readable message when the semester has no such day.
create function tess_search_day(p_week integer, p_day integer, p_xueqi integer)
returns integer
language plpgsql
stable
as $$
begin
    if p_day is null or p_day not between 1 and 7 or p_week is null
       or p_week not between 1 and tess_weekcount(p_xueqi) then
        raise exception '第%周星期%不是%的一天(共%周)', p_week, p_day, tess_semester_name(p_xueqi),
            tess_weekcount(p_xueqi) using errcode = '22023';
    end if;
    return tess_dateid(p_week, p_day);
end
$$;

-- The rooms of a semester and their use on one day (p_week, p_day): for
-- every room one row per period, in display order, the room's data on each
-- row and the cell's text in the last column.
--
-- p_use: use type code, -2 for all types.  For the type named "考试" the
-- head counts are compared with the exam places instead of the seats.
-- p_min, p_max: head counts as typed (their leading number counts; empty or
-- not a number sets no bound).  As soon as either is given, only rooms that
-- can still be lent are listed: every period of p_jieci free on that day.
-- p_count (the number of chosen periods) is implied by p_jieci.
--
-- The day id is returned as the second key; room_ap_update receives it back.
--
-- How the rows are built (the day search reads some 10,000 cells at a
-- time): the rooms are read once, each with its day's cells gathered into
-- two arrays (periods and texts), and every room is then spread into one
-- row per period by unnest() over the periods in display order.  This
-- avoids joining every (room, period) pair against the day's cells and
-- sorting all rows; the rooms are sorted by id before the spreading, so the
-- rows come out room by room, each room's periods in display order.
-- The day's used and closed cells come from the index of used cells, read
-- only for the ids between the first and the last listed room (the rooms of
-- one semester lie mostly together) and, when head counts are given, only
-- for the listed rooms.  The free cells (missing from that index) matter
-- only for restricted rooms, where a missing cell reads as closed and an
-- existing free one as free: those few rooms' free cells are read by room.
-- (A look-up per cell instead is costed by the planner for every row and
-- lifts the whole plan's estimate above the JIT threshold, which then
-- compiles it on every call.)
--
-- The function is one SQL statement, which the server writes into the
-- caller's query: the rows go to the client as they are made, instead of
-- being gathered first in the function's result store (a quarter of the
-- time at some 40,000 rows).  The values derived from the arguments are
-- computed once, in the first step (p).
create function room_ap_search(p_count integer, p_day integer, p_week integer, p_xueqi integer,
                               p_use integer, p_jieci varchar, p_min varchar, p_max varchar)
returns table (roomname varchar(255), week integer, day integer, zws integer, zkrs integer,
               louname varchar(30), room varchar(30), id integer, dateid integer,
               ap_user varchar(255))
language sql
stable
as $$
    with p as materialized (
        select tess_search_day(p_week, p_day, p_xueqi) as dateid,
               tess_period_list(p_jieci) as chosen,
               cardinality(array(select distinct unnest(tess_period_list(p_jieci)))) as needed,
               coalesce(p_use <> -2 and (select b.bzsm = '考试' from room_bz b where b.bzdm = p_use), false) as exam,
               substring(coalesce(p_min, '') from '^\s*([0-9]{1,9})')::integer as lo,
               substring(coalesce(p_max, '') from '^\s*([0-9]{1,9})')::integer as hi,
               btrim(coalesce(p_min, '')) <> '' or btrim(coalesce(p_max, '')) <> '' as lendable,
               array(select j.jieciid from room_jieci j order by j.showorder) as periods
    ),
    rooms as materialized (
        select v.roomname, v.zws, v.zkrs, v.louname, v.room, v.id, v.limit_xz
          from view_tessarium v
         cross join p
         where v.room_xueqi = p_xueqi
           and (p_use = -2 or v.use_xz = p_use)
           and (not p.lendable or (
                    (p.lo is null or case when p.exam then v.zkrs else v.zws end >= p.lo)
                and (p.hi is null or case when p.exam then v.zkrs else v.zws end <= p.hi)
                and (select count(*)
                       from room_ap a
                      where a.ap_roomid = v.id and a.ap_dateid = p.dateid
                        and a.ap_jiecidm = any (p.chosen) and a.ap_user = '')
                    = p.needed))
    ), cells as (
        -- used and closed cells: one range of the index of used cells per
        -- period, which holds the user too
        select a.ap_roomid, a.ap_jiecidm, a.ap_user
          from p
          join room_ap a on a.ap_dateid = p.dateid and a.ap_jiecidm = any (p.periods)
         where a.ap_user <> ''
           and a.ap_roomid between (select min(r.id) from rooms r) and (select max(r.id) from rooms r)
           and (not p.lendable or a.ap_roomid in (select r.id from rooms r))
        union all
        -- free cells of restricted rooms (1000: unrestricted)
        select a.ap_roomid, a.ap_jiecidm, a.ap_user
          from p
          join room_xueqi x on x.room_xueqi = p_xueqi and x.limit_xz <> 1000
          join room_ap a on a.ap_roomid = x.id and a.ap_dateid = p.dateid
         where a.ap_user = ''
           and x.id in (select r.id from rooms r)
    ), used as (
        select c.ap_roomid, array_agg(c.ap_jiecidm) as periods, array_agg(c.ap_user) as users
          from cells c
         group by c.ap_roomid
    )
    -- a cell not found is free, or not there yet, which reads as it will
    -- be created: free, or closed for a restricted room
    select c.roomname, p_week, p_day, c.zws, c.zkrs, c.louname, c.room, c.id, c.dateid,
           coalesce(c.users[array_position(c.periods, c.jieciid)],
                    tess_empty_state(c.limit_xz))::varchar(255)
      from (select r.roomname, r.zws, r.zkrs, r.louname, r.room, r.id, r.limit_xz, u.periods, u.users, p.dateid,
                   unnest(p.periods) as jieciid
              from rooms r
             cross join p
              left join used u on u.ap_roomid = r.id
             order by r.id) c  -- unnest() runs after the sort: rooms in order
$$;
