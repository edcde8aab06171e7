-- The regular arrangements an exam would displace.  For every exam room
-- (per-semester ids) that holds a user text in at least one chosen period
-- of the exam day, one row per chosen period in the order of the list:
-- room name, seats, per-semester id, the cell's text ('' when free).
-- A closed slot ("禁用") is no arrangement: the exam lifts the restriction.
-- Rooms come largest first, so that the wizard's greedy proposal (which
-- walks the free rooms largest first too) places as many as it can.
create function ex_room_conflict(p_roomids  varchar,
                                 p_jieciids varchar,
                                 p_weekday  integer,
                                 p_week     integer,
                                 p_xueqi    integer)
returns table (roomname varchar, zws integer, id integer, ap_user varchar)
language plpgsql
stable
as $$
#variable_conflict use_column
declare
    v_day integer := ex_day_id(p_weekday, p_week, p_xueqi);
begin
    return query
    with rooms as (
        select v.id, v.roomname, v.zws
          from view_tessarium v
         where v.room_xueqi = p_xueqi
           and v.id = any (tess_int_list(p_roomids))
    ), periods as (
        select p.jieciid, p.ord
          from unnest(tess_period_list(p_jieciids)) with ordinality as p(jieciid, ord)
    ), cells as (
        select r.id, r.roomname, r.zws, p.ord,
               case when a.ap_user is null or a.ap_user = '禁用' then ''
                    else a.ap_user end as used_by
          from rooms r
         cross join periods p
          left join room_ap a
            on a.ap_roomid = r.id and a.ap_dateid = v_day and a.ap_jiecidm = p.jieciid
    )
    select c.roomname::varchar, c.zws::integer, c.id::integer, c.used_by::varchar
      from cells c
     where exists (select 1 from cells u where u.id = c.id and u.used_by <> '')
     order by c.zws desc, c.roomname, c.id, c.ord;
end
$$;
