-- The public web pages (free rooms, a room's week, calendar feeds): their
-- settings and the functions they read through.  The web service's role
-- reads nothing else (see web_role.sql): every function here runs as its
-- owner and returns only what the pages show.

-- What the office publishes: the school name shown on the pages and
-- whether a used cell shows its user text or only "已占用".  One row.
create table web_setting (
    one       boolean primary key default true check (one),
    school    varchar(60) not null default '',
    show_user boolean     not null default false
);
insert into web_setting (one) values (true);
grant select on web_setting to "查看", "管理", "超级管理员";

-- Changes the published settings (from the settings sheet).
create function web_setting_update(p_school varchar, p_show_user boolean)
returns void
language sql
security definer
set search_path = public, pg_temp
as $$
    update web_setting set school = left(coalesce(p_school, ''), 60), show_user = coalesce(p_show_user, false)
$$;

create function web_info()
returns table (school varchar, show_user boolean)
language sql stable security definer
set search_path = public, pg_temp
as $$ select s.school, s.show_user from web_setting s $$;

-- The semesters: first day and week count.
create function web_semesters()
returns table (xueqi integer, startday date, weekcount integer)
language sql stable security definer
set search_path = public, pg_temp
as $$ select c.xueqi, c.xueqi_startday, c.xueqi_weekcount from configer c order by c.xueqi $$;

-- The periods in display order with their clock times ("HH:MM" or empty).
create function web_periods()
returns table (jieciid integer, jieci varchar, starttime varchar, endtime varchar)
language sql stable security definer
set search_path = public, pg_temp
as $$
    select j.jieciid, j.jieci, coalesce(to_char(j.starttime, 'HH24:MI'), '')::varchar,
           coalesce(to_char(j.endtime, 'HH24:MI'), '')::varchar
      from room_jieci j
     order by j.showorder
$$;

create function web_buildings()
returns table (building integer, louname varchar)
language sql stable security definer
set search_path = public, pg_temp
as $$ select b.building, b.louname::varchar from building b order by b.louname $$;

-- The room use types (the restriction codes from 1000 on are not use types).
create function web_use_types()
returns table (bzdm integer, bzsm varchar)
language sql stable security definer
set search_path = public, pg_temp
as $$ select b.bzdm, b.bzsm from room_bz b where b.bzdm < 1000 order by b.bzdm $$;

-- The rooms free in every period of p_jieci ("1,2") on day (p_week, p_day)
-- of semester p_xueqi: exactly the rooms that the program's day search
-- (room_ap_search) lists as lendable for at least p_min people (0 when
-- not given; the exam seats for the use type "考试"), so restricted rooms
-- only where the office opened them.  p_use -2 (or null) for every use
-- type, p_building null for every building.  It asks the day search's
-- question itself rather than calling it: the day search also builds
-- every period's state of every room, which the pages do not show, and
-- looks up the chosen cells of every room of the semester.  Here the rooms
-- with a used chosen cell come from the index of used cells, only the
-- others are looked up, and the few lendable rooms are joined to the rooms
-- afterwards (the planner cannot guess how few they are).
create function web_free_rooms(p_xueqi integer, p_week integer, p_day integer, p_jieci varchar,
                               p_use integer, p_building integer, p_min integer)
returns table (id integer, building integer, louname varchar, room varchar, zws integer, zkrs integer)
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
#variable_conflict use_column
declare
    v_dateid integer   := tess_dateid(p_week, p_day);
    v_chosen integer[] := tess_period_list(p_jieci);
    v_needed integer   := cardinality(array(select distinct unnest(tess_period_list(p_jieci))));
    v_use    integer   := coalesce(p_use, -2);
    v_exam   boolean   := coalesce(coalesce(p_use, -2) <> -2
                                   and (select b.bzsm = '考试' from room_bz b where b.bzdm = p_use), false);
begin
    return query
    with candidates as materialized (
        -- the rooms without a used or closed chosen cell: one range of the
        -- index of used cells per chosen period, hashed
        select x.id
          from room_xueqi x
         where x.room_xueqi = p_xueqi
           and x.id not in (select a.ap_roomid
                              from room_ap a
                             where a.ap_dateid = v_dateid and a.ap_jiecidm = any (v_chosen) and a.ap_user <> '')
    ), lendable as materialized (
        -- of them, those whose chosen cells are all there (by the primary key)
        select c.id
          from candidates c
         where (select count(*)
                  from room_ap a
                 where a.ap_roomid = c.id and a.ap_dateid = v_dateid
                   and a.ap_jiecidm = any (v_chosen) and a.ap_user = '') = v_needed
    )
    select v.id, r.building, v.louname::varchar, v.room::varchar, v.zws, v.zkrs
      from lendable l
      join view_tessarium v on v.id = l.id
      join room_xueqi x on x.id = l.id
      join room r on r.roomid = x.croomid
     where (v_use = -2 or v.use_xz = v_use)
       and case when v_exam then v.zkrs else v.zws end >= coalesce(p_min, 0)
       and (p_building is null or r.building = p_building)
     -- by the texts' code points, as the page has always listed them (the
     -- columns themselves sort by pinyin)
     order by v.louname collate "C", v.room collate "C";
end
$$;

-- One room of a semester (by its per-semester id).
create function web_room(p_id integer)
returns table (id integer, xueqi integer, building integer, louname varchar, room varchar, zws integer,
               zkrs integer, restricted boolean)
language sql stable security definer
set search_path = public, pg_temp
as $$
    select v.id, v.room_xueqi, v.building, v.louname::varchar, v.room::varchar, v.zws, v.zkrs, v.limit_xz <> 1000
      from view_tessarium v
     where v.id = p_id
$$;

-- The cells of room p_id in weeks p_first..p_last of its semester, by week,
-- weekday and period display order, as the single-room view reads them:
-- '' free, '禁用' closed (restricted room), otherwise the user text or
-- "已占用", as the office publishes it.
create function web_room_cells(p_id integer, p_first integer, p_last integer)
returns table (week integer, day integer, jieciid integer, state varchar)
language sql stable security definer
set search_path = public, pg_temp
as $$
    select a.week, a.day, a.ap_jiecidm,
           (case when a.ap_user in ('', '禁用') or s.show_user then a.ap_user else '已占用' end)::varchar
      from view_room_ap a
      join configer c on c.xueqi = a.xueqi
      cross join web_setting s
     where a.ap_roomid = p_id and a.week <= c.xueqi_weekcount
       -- the day ids of the weeks: one range of the primary key
       and a.ap_dateid between p_first * 10 + 1 and p_last * 10 + 7
     order by a.week, a.day, a.showorder
$$;

-- A room's week in one call: the room, its semester's first day and week
-- count, the week shown (p_week, or the week of p_today when that lies in
-- the semester, else week 1), and one row per period (display order) and
-- weekday with the cell's state as web_room_cells gives it ('' where the
-- week lies beyond the semester).  No row when there is no such room; one
-- row with null period when there are no periods.
create function web_room_week(p_id integer, p_week integer, p_today date)
returns table (id integer, xueqi integer, building integer, louname varchar, room varchar, zws integer,
               zkrs integer, restricted boolean, startday date, weekcount integer, week integer,
               jieciid integer, jieci varchar, starttime varchar, endtime varchar, day integer, state varchar)
language sql stable security definer
set search_path = public, pg_temp
as $$
    with r as (
        select v.id, v.room_xueqi, v.building, v.louname::varchar as louname, v.room::varchar as room, v.zws,
               v.zkrs, v.limit_xz <> 1000 as restricted, c.xueqi_startday, coalesce(c.xueqi_weekcount, 0) as weeks,
               coalesce(p_week,
                        case when p_today - c.xueqi_startday between 0 and c.xueqi_weekcount * 7 - 1
                             then (p_today - c.xueqi_startday) / 7 + 1 else 1 end) as week
          from view_tessarium v
          left join configer c on c.xueqi = v.room_xueqi
         where v.id = p_id
    )
    select r.id, r.room_xueqi, r.building, r.louname, r.room, r.zws, r.zkrs, r.restricted, r.xueqi_startday,
           r.weeks, r.week, j.jieciid, j.jieci, coalesce(to_char(j.starttime, 'HH24:MI'), '')::varchar,
           coalesce(to_char(j.endtime, 'HH24:MI'), '')::varchar, d.day,
           (case when a.ap_user is null then ''
                 when a.ap_user in ('', '禁用') or s.show_user then a.ap_user
                 else '已占用' end)::varchar
      from r
      cross join web_setting s
      left join (room_jieci j cross join generate_series(1, 7) as d(day)) on true
      -- the cell by its primary key
      left join room_ap a
             on a.ap_roomid = r.id and a.ap_dateid = r.week * 10 + d.day and a.ap_jiecidm = j.jieciid
            and r.week <= r.weeks
     order by j.showorder, d.day
$$;

revoke execute on function
    web_room_week(integer, integer, date),
    web_setting_update(varchar, boolean), web_info(), web_semesters(), web_periods(), web_buildings(),
    web_use_types(), web_free_rooms(integer, integer, integer, varchar, integer, integer, integer),
    web_room(integer), web_room_cells(integer, integer, integer)
    from public;
grant execute on function web_setting_update(varchar, boolean) to "管理", "超级管理员";
grant execute on function web_info() to "查看", "管理", "超级管理员";
