-- Arrangement summaries: for every room of the chosen buildings, 7 x n rows
-- (weekday 1..7, and within a weekday the n periods of the period list in
-- the order given), each with the room's data and the usage string of that
-- weekday and period.
--
-- A usage string has one entry per distinct cell text (closed slots
-- included, so that editing a summary cell keeps them): the text followed
-- by its weeks in brackets, ascending, runs written as ranges, e.g.
-- "数学系(1-9,12)英语系(10-11)".  Entries are ordered by their first week.

-- The weeks of a bit set (bit w set for week w) as a compressed list,
-- e.g. "1-9,12".
create function tess_week_ranges(p_weeks bigint)
returns varchar
language plpgsql
immutable
parallel safe
as $$
declare
    v_result varchar := '';
    v_start  integer := 0;
begin
    for w in 1 .. 63 loop
        if (p_weeks >> w) & 1 = 1 then
            if v_start = 0 then
                v_start := w;
            end if;
        elsif v_start > 0 then
            v_result := v_result || case when v_result = '' then '' else ',' end
                        || v_start || case when w - 1 > v_start then '-' || (w - 1) else '' end;
            v_start := 0;
        end if;
    end loop;
    return v_result;
end
$$;

-- The summary of the semester stored under p_label (all stored weeks), or
-- with p_label null the live timetable's (semester p_xueqi, weeks from
-- p_firstweek to the week count) computed from the cells themselves, the
-- check of the rows room_ap_hz reads.  Period and building lists ignore empty
-- items; an empty building list means all buildings.
create function tess_usage_summary(p_label varchar, p_firstweek integer, p_xueqi integer,
                                   p_jieci varchar, p_buildings varchar)
returns table (roomname varchar(255), zws integer, zkrs integer, use_sm varchar(60),
               limit_sm varchar(60), id integer, usage varchar)
language plpgsql
stable
-- One big aggregation over a semester's cells: enough memory to hash it,
-- no just-in-time compilation (it costs more than it saves here), and each
-- room's cells read page by page (bitmap scans) rather than row by row.
set work_mem = '64MB'
set jit = off
set enable_indexscan = off
as $$
#variable_conflict use_column
declare
    v_periods   integer[] := tess_int_list(p_jieci);
    v_buildings integer[] := tess_int_list(p_buildings);
    v_first     integer := greatest(coalesce(p_firstweek, 1), 1);
    v_last      integer := case when p_label is null then tess_weekcount(p_xueqi) else 63 end;
begin
    return query
    with rooms as (
        select v.id, v.roomname, v.zws, v.zkrs, v.use_sm, v.limit_sm, v.building
          from view_tessarium v
         where p_label is null and v.room_xueqi = p_xueqi
        union all
        select b.id, b.roomname, b.zws, b.zkrs, b.use_sm, b.limit_sm, b.building
          from room_backup b
         where p_label is not null and b.xueqi = p_label
    ),
    chosen as (
        select r.* from rooms r
         where cardinality(v_buildings) = 0 or r.building = any (v_buildings)
    ),
    cells as (
        select a.ap_roomid, a.ap_dateid, a.ap_jiecidm, a.ap_user
          from chosen c
         cross join lateral (
                -- each room's weeks through the key: reads only this
                -- semester's cells ("offset 0" keeps the planner from
                -- turning it into a scan of every semester)
                select a.* from room_ap a
                 where a.ap_roomid = c.id
                   and a.ap_dateid between v_first * 10 + 1 and v_last * 10 + 7
                offset 0) a
         where p_label is null
           and a.ap_jiecidm = any (v_periods)
           and a.ap_user <> ''
        union all
        select a.ap_roomid, a.ap_dateid, a.ap_jiecidm, a.ap_user
          from room_ap_backup a
          join chosen c on c.id = a.ap_roomid
         where p_label is not null and a.xueqi = p_label
           and a.ap_dateid between v_first * 10 + 1 and v_last * 10 + 7
           and a.ap_jiecidm = any (v_periods)
           and a.ap_user <> ''
    ),
    entries as (
        select c.ap_roomid, c.ap_dateid % 10 as day, c.ap_jiecidm, c.ap_user,
               bit_or(1::bigint << (c.ap_dateid / 10)) as weeks,
               min(c.ap_dateid / 10) as firstweek
          from cells c
         group by c.ap_roomid, c.ap_dateid % 10, c.ap_jiecidm, c.ap_user
    ),
    masks as materialized (
        -- few distinct week sets: write each one once
        select m.weeks, tess_week_ranges(m.weeks) as list
          from (select distinct e.weeks from entries e) m
    ),
    usage as (
        select e.ap_roomid, e.day, e.ap_jiecidm,
               string_agg(e.ap_user || '(' || m.list || ')', '' order by e.firstweek) as usage
          from entries e
          join masks m on m.weeks = e.weeks
         group by e.ap_roomid, e.day, e.ap_jiecidm
    )
    select c.roomname, c.zws, c.zkrs, c.use_sm, c.limit_sm, c.id, coalesce(u.usage, '')::varchar
      from chosen c
     cross join generate_series(1, 7) as d
     cross join unnest(v_periods) with ordinality as p(jieciid, pos)
      left join usage u on u.ap_roomid = c.id and u.day = d and u.ap_jiecidm = p.jieciid
     order by c.id, d, p.pos;
end
$$;

-- The usage string of a group's texts and week sets cut to the weeks of
-- p_shown (a bit set), '' when none of them is left.
create function tess_usage_cut(p_users varchar[], p_weeks bigint[], p_shown bigint)
returns varchar
language sql
stable
as $$
    select coalesce(string_agg(e.ap_user || '(' || tess_week_ranges(e.weeks & p_shown) || ')', ''
                               order by (e.weeks & p_shown) & -(e.weeks & p_shown)), '')::varchar
      from unnest(p_users, p_weeks) as e(ap_user, weeks)
     where e.weeks & p_shown <> 0
$$;

-- The summary of the whole semester: nearly every group takes its finished
-- string.  Each room's usage rows, read by the key, are matched with the
-- 7 x n groups (built once) and gathered into one array in group order;
-- the rooms come in id order and unnest() spreads each array after that
-- order, so no row of the result is sorted (a sort of all 7 x n rows per
-- room took a third of the time).  The values derived from the arguments
-- are computed once, in the first step (p).
create function tess_usage_semester(p_xueqi integer, p_jieci varchar, p_buildings varchar)
returns table (roomname varchar(255), zws integer, zkrs integer, use_sm varchar(60),
               limit_sm varchar(60), id integer, usage varchar)
language sql
stable
as $$
    with p as materialized (
        select tess_int_list(p_jieci) as periods,
               tess_int_list(p_buildings) as buildings,
               -- the weeks shown, as a bit set (bit w for week w)
               ((1::bigint << (greatest(tess_weekcount(p_xueqi), 0) + 1)) - 1) & ~1::bigint as shown
    ),
    grid as materialized (
        select d::smallint as ap_day, g.jieciid, (d - 1) * cardinality(p.periods) + g.pos as slot
          from p
         cross join generate_series(1, 7) as d
         cross join unnest(p.periods) with ordinality as g(jieciid, pos)
    )
    -- (the texts in the default collation, as a function's declared
    -- result columns have them when it is not written into the query)
    select c.roomname collate "default", c.zws, c.zkrs, c.use_sm collate "default",
           c.limit_sm collate "default", c.id, unnest(s.usages)
      from (select v.id, v.roomname, v.zws, v.zkrs, v.use_sm, v.limit_sm, p.shown
              from view_tessarium v
             cross join p
             where v.room_xueqi = p_xueqi
               and (cardinality(p.buildings) = 0 or v.building = any (p.buildings))) c
     cross join lateral (
            select array_agg((case when u.all_weeks is null then ''
                                   when u.all_weeks & ~c.shown = 0 then u.usage
                                   else tess_usage_cut(u.users, u.weeks, c.shown) end)::varchar
                             order by g.slot) as usages
              from grid g
              left join room_ap_usage u
                on u.ap_roomid = c.id and u.ap_day = g.ap_day and u.ap_jiecidm = g.jieciid) s
     order by c.id
$$;

-- The summary from week p_firstweek (after the first) on.
create function tess_usage_from_week(p_firstweek integer, p_xueqi integer, p_jieci varchar, p_buildings varchar)
returns table (roomname varchar(255), zws integer, zkrs integer, use_sm varchar(60),
               limit_sm varchar(60), id integer, usage varchar)
language plpgsql
stable
set work_mem = '64MB'
set jit = off
as $$
#variable_conflict use_column
declare
    v_periods   integer[] := tess_int_list(p_jieci);
    v_buildings integer[] := tess_int_list(p_buildings);
    v_first     integer := greatest(coalesce(p_firstweek, 1), 1);
    v_last      integer := tess_weekcount(p_xueqi);
    -- the weeks shown, as a bit set (bit w for week w)
    v_shown     bigint := case when v_first > v_last then 0
                               else ((1::bigint << (v_last + 1)) - 1) & ~((1::bigint << v_first) - 1) end;
begin
    -- Most strings are cut, each distinct week set written once.
    return query
    with chosen as (
        select v.id, v.roomname, v.zws, v.zkrs, v.use_sm, v.limit_sm
          from view_tessarium v
         where v.room_xueqi = p_xueqi
           and (cardinality(v_buildings) = 0 or v.building = any (v_buildings))
    ),
    cut as (
        select u.ap_roomid, u.ap_day, u.ap_jiecidm, cardinality(u.users) as texts, e.ap_user,
               e.weeks & v_shown as weeks
          from chosen c
         cross join lateral (
                -- each room's rows by the key, not a scan of every semester's
                select u.* from room_ap_usage u where u.ap_roomid = c.id offset 0) u
         cross join unnest(u.users, u.weeks) as e(ap_user, weeks)
         where u.ap_jiecidm = any (v_periods)
           and e.weeks & v_shown <> 0
    ),
    masks as materialized (
        select m.weeks, tess_week_ranges(m.weeks) as list
          from (select distinct t.weeks from cut t) m
    ),
    rewritten as (
        -- a group of one text (most of them) needs no ordered aggregate
        select t.ap_roomid, t.ap_day, t.ap_jiecidm, t.ap_user || '(' || m.list || ')' as usage
          from cut t
          join masks m on m.weeks = t.weeks
         where t.texts = 1
        union all
        select t.ap_roomid, t.ap_day, t.ap_jiecidm,
               string_agg(t.ap_user || '(' || m.list || ')', '' order by t.weeks & -t.weeks) as usage
          from cut t
          join masks m on m.weeks = t.weeks
         where t.texts > 1
         group by t.ap_roomid, t.ap_day, t.ap_jiecidm
    )
    select c.roomname, c.zws, c.zkrs, c.use_sm, c.limit_sm, c.id, coalesce(r.usage, '')::varchar
      from chosen c
     cross join generate_series(1, 7) as d
     cross join unnest(v_periods) with ordinality as p(jieciid, pos)
      left join rewritten r on r.ap_roomid = c.id and r.ap_day = d and r.ap_jiecidm = p.jieciid
     order by c.id, d, p.pos;
end
$$;

-- Summary of the live timetable of semester p_xueqi from week p_firstweek
-- (1, or the current week) on, from the usage rows the triggers keep (see
-- room_ap_usage.sql): a group whose weeks all lie in the weeks shown takes
-- its finished string, the others (from the current week on, or with
-- cells beyond the week count) have theirs written again from the week
-- sets cut to the weeks shown.  tess_usage_summary(null, ...) computes the
-- same rows from the cells.
--
-- The whole semester (the usual "显示") is one SQL statement that the
-- server writes into the calling query, so its rows go to the program as
-- they are made, while the program is still reading the first ones (as in
-- the day search); from a later week on, the rows are built by
-- tess_usage_from_week.
create function room_ap_hz(p_firstweek integer, p_xueqi integer, p_jieci varchar, p_buildings varchar)
returns table (roomname varchar(255), zws integer, zkrs integer, use_sm varchar(60),
               limit_sm varchar(60), id integer, usage varchar)
language sql
stable
as $$
    select * from tess_usage_semester(p_xueqi, p_jieci, p_buildings)
     where coalesce(p_firstweek, 1) <= 1
    union all
    select * from tess_usage_from_week(p_firstweek, p_xueqi, p_jieci, p_buildings)
     where coalesce(p_firstweek, 1) > 1
$$;

-- Summary of the semester stored under p_label by room_data_backup.
create function room_ap_hz_from_backup(p_label varchar, p_jieci varchar, p_buildings varchar)
returns table (roomname varchar(255), zws integer, zkrs integer, use_sm varchar(60),
               limit_sm varchar(60), id integer, usage varchar)
language plpgsql
stable
as $$
begin
    return query select * from tess_usage_summary(p_label, 1, 0, p_jieci, p_buildings);
end
$$;
