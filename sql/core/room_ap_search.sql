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
create function room_ap_search(p_count integer, p_day integer, p_week integer, p_xueqi integer,
                               p_use integer, p_jieci varchar, p_min varchar, p_max varchar)
returns table (roomname varchar(255), week integer, day integer, zws integer, zkrs integer,
               louname varchar(30), room varchar(30), id integer, dateid integer,
               ap_user varchar(255))
language plpgsql
stable
as $$
#variable_conflict use_column
declare
    v_dateid   integer := tess_dateid(p_week, p_day);
    v_chosen   integer[] := tess_period_list(p_jieci);
    v_needed   integer := cardinality(array(select distinct unnest(tess_period_list(p_jieci))));
    v_exam     boolean := coalesce(p_use <> -2 and (select b.bzsm = '考试' from room_bz b where b.bzdm = p_use), false);
    v_min      integer := substring(coalesce(p_min, '') from '^\s*([0-9]{1,9})')::integer;
    v_max      integer := substring(coalesce(p_max, '') from '^\s*([0-9]{1,9})')::integer;
    v_lendable boolean := btrim(coalesce(p_min, '')) <> '' or btrim(coalesce(p_max, '')) <> '';
begin
    return query
    with used_cells as (
        -- the day's used and closed cells of every room: one range of the
        -- index of used cells, which holds the user too
        select a.ap_roomid, a.ap_jiecidm, a.ap_user
          from room_ap a
         where a.ap_dateid = v_dateid and a.ap_user <> ''
    ), rooms as (
        select v.*
          from view_tessarium v
         where v.room_xueqi = p_xueqi
           and (p_use = -2 or v.use_xz = p_use)
           and (not v_lendable or (
                    (v_min is null or case when v_exam then v.zkrs else v.zws end >= v_min)
                and (v_max is null or case when v_exam then v.zkrs else v.zws end <= v_max)
                and (select count(*)
                       from room_ap a
                      where a.ap_roomid = v.id and a.ap_dateid = v_dateid
                        and a.ap_jiecidm = any (v_chosen) and a.ap_user = '')
                    = v_needed))
    )
    select r.roomname, p_week, p_day, r.zws, r.zkrs, r.louname, r.room, r.id, v_dateid,
           coalesce(u.ap_user,
                    -- not used: free, or not there yet, which reads as it
                    -- will be created (free, or closed for a restricted
                    -- room); only a restricted room must tell the two apart
                    case when tess_empty_state(r.limit_xz) = '' then ''
                         else coalesce((select a.ap_user
                                          from room_ap a
                                         where a.ap_roomid = r.id and a.ap_dateid = v_dateid
                                           and a.ap_jiecidm = j.jieciid),
                                       tess_empty_state(r.limit_xz))
                    end)::varchar(255)
      from rooms r
     cross join room_jieci j
      left join used_cells u on u.ap_roomid = r.id and u.ap_jiecidm = j.jieciid
     order by r.id, j.showorder;
end
$$;
