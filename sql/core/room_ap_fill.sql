-- The fill family: one room (per-semester id p_roomid), weekday p_day,
-- weeks p_start..p_end (all, odd or even by p_parity), periods p_jieci, in
-- semester p_xueqi.  Weeks outside the semester are left out.  p_use is not
-- used (the screens send the use type of their query or 0).

-- Checks that the room belongs to the semester and returns its target cells.
create function tess_fill_targets(p_roomid integer, p_day integer, p_start integer, p_end integer,
                                  p_jieci varchar, p_parity integer, p_xueqi integer)
returns table (dateid integer, jiecidm integer)
language plpgsql
stable
as $$
begin
    if tess_room_semester(p_roomid) <> p_xueqi then
        raise exception '教室(编号%)不属于学期%', p_roomid, p_xueqi using errcode = '22023';
    end if;
    return query
        select t.dateid, t.jiecidm
          from tess_target_cells(p_day, p_start, p_end, tess_period_list(p_jieci), p_parity,
                                 tess_weekcount(p_xueqi)) t;
end
$$;

-- Writes p_user into every target cell, whatever it held (the fill page
-- asked before overwriting used cells and opening closed ones).  An empty
-- text, or "退还", returns the room: the cells become free.
create function room_ap_fill(p_roomid integer, p_user varchar, p_day integer, p_start integer,
                             p_end integer, p_jieci varchar, p_parity integer, p_use integer,
                             p_xueqi integer)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_user    varchar := case when coalesce(p_user, '') = '退还' then '' else coalesce(p_user, '') end;
    v_dateids integer[];
    v_jiecis  integer[];
begin
    perform tess_check_user_text(v_user);
    select array_agg(distinct t.dateid), array_agg(distinct t.jiecidm)
      into v_dateids, v_jiecis
      from tess_fill_targets(p_roomid, p_day, p_start, p_end, p_jieci, p_parity, p_xueqi) t;
    if v_dateids is null then
        return;
    end if;
    perform tess_ensure_cells(p_roomid, v_dateids, v_jiecis);
    update room_ap a
       set ap_user = v_user
     where a.ap_roomid = p_roomid
       and a.ap_dateid = any (v_dateids)
       and a.ap_jiecidm = any (v_jiecis)
       and a.ap_user <> v_user;
end
$$;

-- Number of target cells that are closed slots of a restricted room.
create function room_ap_prefill_limit(p_roomid integer, p_user varchar, p_day integer, p_start integer,
                                      p_end integer, p_jieci varchar, p_parity integer, p_use integer,
                                      p_xueqi integer)
returns integer
language plpgsql
stable
as $$
begin
    return (select count(*)
              from tess_fill_targets(p_roomid, p_day, p_start, p_end, p_jieci, p_parity, p_xueqi) t
              join room_ap a on a.ap_roomid = p_roomid and a.ap_dateid = t.dateid
                            and a.ap_jiecidm = t.jiecidm
             where a.ap_user = '禁用');
end
$$;

-- The target days already in use: for every (week, weekday) where a target
-- cell holds a user, one row per period in display order with that day's
-- cell text, weeks ascending.  No row when nothing is in use.
create function room_ap_prefill(p_roomid integer, p_user varchar, p_day integer, p_start integer,
                                p_end integer, p_jieci varchar, p_parity integer, p_use integer,
                                p_xueqi integer)
returns table (week integer, day integer, ap_user varchar(255))
language plpgsql
stable
as $$
#variable_conflict use_column
begin
    return query
    with used as (
        select distinct t.dateid
          from tess_fill_targets(p_roomid, p_day, p_start, p_end, p_jieci, p_parity, p_xueqi) t
          join room_ap a on a.ap_roomid = p_roomid and a.ap_dateid = t.dateid
                        and a.ap_jiecidm = t.jiecidm
         where a.ap_user not in ('', '禁用')
    )
    select u.dateid / 10, u.dateid % 10, coalesce(a.ap_user, '')::varchar(255)
      from used u
     cross join room_jieci j
      left join room_ap a on a.ap_roomid = p_roomid and a.ap_dateid = u.dateid
                         and a.ap_jiecidm = j.jieciid
     order by u.dateid, j.showorder;
end
$$;
