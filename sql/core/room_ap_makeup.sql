-- Completes a semester's timetable: adds every missing cell, free for an
-- unrestricted room and closed ('禁用') for a restricted one.  Existing
-- cells keep their values.
create function room_ap_makeup(p_xueqi integer)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_weeks integer := tess_weekcount(p_xueqi);
begin
    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select x.id, w * 10 + d, j.jieciid, tess_empty_state(x.limit_xz)
      from room_xueqi x
      cross join generate_series(1, v_weeks) as w
      cross join generate_series(1, 7) as d
      cross join room_jieci j
     where x.room_xueqi = p_xueqi
    on conflict do nothing;
end
$$;
