-- Completes a semester's timetable: adds every missing cell, free for an
-- unrestricted room and closed ('禁用') for a restricted one.  Existing
-- cells keep their values.  Rooms without any cell (newly enabled, or the
-- first run) get theirs by a plain insert in key order, the fast path for a
-- whole new semester; the others only their missing cells.  When another
-- session made cells of a new room meanwhile (two users completing the same
-- semester at start-up), the plain insert fails on them and those rooms are
-- completed cell by cell instead.  The semester's rooms are locked first
-- (see tess_lock_room), so a transfer removing one waits for the
-- completion.  Cells that belong to no room are removed.
create function room_ap_makeup(p_xueqi integer)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_weeks integer := tess_weekcount(p_xueqi);
    v_new   integer[];
    v_old   integer[];
begin
    perform 1 from room_xueqi x where x.room_xueqi = p_xueqi order by x.id for key share;
    delete from room_ap a where a.ap_roomid in (select o from tess_orphan_rooms() o);

    select array_agg(x.id) filter (where not x.has_cells),
           array_agg(x.id) filter (where x.has_cells)
      into v_new, v_old
      from (select r.id, exists (select 1 from room_ap a where a.ap_roomid = r.id) as has_cells
              from room_xueqi r
             where r.room_xueqi = p_xueqi) x;

    begin
        insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
        select x.id, w * 10 + d, j.jieciid, tess_empty_state(x.limit_xz)
          from room_xueqi x
          cross join generate_series(1, v_weeks) as w
          cross join generate_series(1, 7) as d
          cross join room_jieci j
         where x.id = any (v_new)
         order by 1, 2, 3;
    exception when unique_violation then
        v_old := coalesce(v_old, '{}') || v_new;
    end;

    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select x.id, w * 10 + d, j.jieciid, tess_empty_state(x.limit_xz)
      from room_xueqi x
      cross join generate_series(1, v_weeks) as w
      cross join generate_series(1, 7) as d
      cross join room_jieci j
     where x.id = any (v_old)
    on conflict do nothing;
end
$$;
