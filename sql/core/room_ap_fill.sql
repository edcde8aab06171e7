-- The fill family: one room (per-semester id p_roomid), weekday p_day,
-- weeks p_start..p_end (all, odd or even by p_parity), periods p_jieci, in
-- semester p_xueqi.  Weeks outside the semester, an empty range and an
-- empty period list are refused.  p_use is not used (the screens send the
-- use type of their query or 0).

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
    perform tess_check_lender_text(v_user);
    perform tess_lock_room(p_roomid, p_xueqi);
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

-- The checked fill, for writers whose view of the timetable may be stale
-- (the fill page, the lend-by-week page, the timetable import): many fills
-- of semester p_xueqi in one call, fill k being room p_roomid[k], text
-- p_user[k], weekday p_day[k], weeks p_start[k]..p_end[k] with parity
-- p_parity[k], periods p_jieci[k], as room_ap_fill takes them.  The fills
-- of one call must not share cells.
--
-- p_overwrite[k] says which cells fill k may write over:
--   0  free cells ('') and cells that already hold its text;
--   1  also closed slots ('禁用') of a restricted room;
--   2  every cell.
-- Any other cell is taken.  Fills sharing a group number (p_group[k]; null
-- or a missing entry: a group of its own) are written all or none: a group
-- with a taken cell anywhere writes nothing.  One row per fill, in order:
-- its number k and the cells found taken in its group (0: written).
--
-- Every room is locked (see tess_lock_room) and its missing target cells
-- are made.  The cells are read, and then written only where they still
-- hold what was read (compare and set, which locks each cell by writing
-- it, so a cell costs one write as in room_ap_fill).  A cell that another
-- session changed in between (its lending committed, or was waited for)
-- is not written; the group's cells already written are then put back and
-- the group counts as taken.
create function room_ap_fill_checked_many(p_xueqi     integer,
                                          p_group     integer[],
                                          p_roomid    integer[],
                                          p_user      varchar[],
                                          p_day       integer[],
                                          p_start     integer[],
                                          p_end       integer[],
                                          p_jieci     varchar[],
                                          p_parity    integer[],
                                          p_overwrite integer[])
returns table (k integer, taken integer)
language plpgsql
security definer
set search_path = public, pg_temp
-- The cells are reached through the timetable's key, one look-up each: a
-- hash or merge join would read a million cells for a few thousand.
set enable_hashjoin = off
set enable_mergejoin = off
as $$
#variable_conflict use_column
declare
    v_n       integer := coalesce(cardinality(p_roomid), 0);
    v_users   varchar[];
    v_taken   integer[];
    v_sum     integer[];
    v_lost    boolean[];
    v_i       integer;
    v_count   integer;
    v_weeks   integer := tess_weekcount(p_xueqi);
    -- the target cells as read: fill, day, period, text
    v_ft      integer[];
    v_fd      integer[];
    v_fj      integer[];
    v_fo      varchar[];
    -- the cells written: fill, day, period
    v_ut      integer[];
    v_ud      integer[];
    v_uj      integer[];
begin
    if v_n = 0 then
        return;
    end if;
    if coalesce(cardinality(p_user), 0) <> v_n or coalesce(cardinality(p_day), 0) <> v_n
       or coalesce(cardinality(p_start), 0) <> v_n or coalesce(cardinality(p_end), 0) <> v_n
       or coalesce(cardinality(p_jieci), 0) <> v_n or coalesce(cardinality(p_parity), 0) <> v_n
       or coalesce(cardinality(p_overwrite), 0) <> v_n then
        raise exception '填充的参数个数不一致' using errcode = '22023';
    end if;

    -- Everything is checked, made and read for all fills at once: a call
    -- costs a few statements, not a few per fill.
    select o.i into v_i
      from generate_series(1, v_n) as o(i)
     where coalesce(p_overwrite[o.i], -1) not in (0, 1, 2)
        or p_day[o.i] is null or p_day[o.i] not between 1 and 7
        or coalesce(p_parity[o.i], 0) not in (0, 1, 2)
     limit 1;
    if found then
        raise exception '第%个填充的星期(%)、单双周标志(%)或填充方式(%)无效',
            v_i, p_day[v_i], p_parity[v_i], p_overwrite[v_i] using errcode = '22023';
    end if;
    perform tess_check_weeks(p_start[o.i], p_end[o.i], v_weeks) from generate_series(1, v_n) as o(i);
    v_users := array(select case when coalesce(u, '') = '退还' then '' else coalesce(u, '') end
                       from unnest(p_user) with ordinality as x(u, n) order by n);
    perform tess_check_lender_text(u) from (select distinct u from unnest(v_users) as u) d;
    perform tess_period_list(j) from (select distinct j from unnest(p_jieci) as j) d;
    -- The rooms, locked in the order of their ids, so that two calls lock
    -- them alike.
    perform tess_lock_room(r, p_xueqi) from (select distinct r from unnest(p_roomid) as r order by r) d;

    select array_agg(o.i), array_agg(w * 10 + p_day[o.i]), array_agg(j)
      into v_ft, v_fd, v_fj
      from generate_series(1, v_n) as o(i)
     cross join lateral generate_series(greatest(p_start[o.i], 1), least(p_end[o.i], v_weeks)) as w
     cross join lateral unnest(tess_int_list(p_jieci[o.i])) as j
     where coalesce(p_parity[o.i], 0) = 0
        or (p_parity[o.i] = 1 and w % 2 = 1)
        or (p_parity[o.i] = 2 and w % 2 = 0);

    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select p_roomid[f.t], f.d, f.j, tess_empty_state(x.limit_xz)
      from unnest(v_ft, v_fd, v_fj) as f(t, d, j)
      join room_xueqi x on x.id = p_roomid[f.t]
    on conflict do nothing;

    -- Every target cell as it is now, in one read.
    select array_agg(f.t), array_agg(f.d), array_agg(f.j), array_agg(a.ap_user)
      into v_ft, v_fd, v_fj, v_fo
      from unnest(v_ft, v_fd, v_fj) as f(t, d, j)
      join room_ap a on a.ap_roomid = p_roomid[f.t] and a.ap_dateid = f.d and a.ap_jiecidm = f.j;
    select array_agg(coalesce(c.n, 0)::integer order by o.i)
      into v_taken
      from generate_series(1, v_n) as o(i)
      left join (select f.t, count(*) filter (where not (f.o in ('', v_users[f.t])
                                                         or (p_overwrite[f.t] = 1 and f.o = '禁用')
                                                         or p_overwrite[f.t] = 2)) as n
                   from unnest(v_ft, v_fo) as f(t, o)
                  group by f.t) c on c.t = o.i;

    select array_agg(s.total order by s.i)
      into v_sum
      from (select u.i, (sum(u.taken) over (partition by coalesce(p_group[u.i], -u.i::integer)))::integer as total
              from unnest(v_taken) with ordinality as u(taken, i)) s;

    -- Write the cells of the groups without a taken cell, where they still
    -- hold what was read.
    with w as (
        update room_ap a
           set ap_user = v_users[f.t]
          from unnest(v_ft, v_fd, v_fj, v_fo) as f(t, d, j, o)
         where v_sum[f.t] = 0
           and f.o <> v_users[f.t]
           and a.ap_roomid = p_roomid[f.t] and a.ap_dateid = f.d and a.ap_jiecidm = f.j
           and a.ap_user = f.o
        returning f.t, f.d, f.j
    )
    select array_agg(w.t), array_agg(w.d), array_agg(w.j) into v_ut, v_ud, v_uj from w;

    -- Groups with a cell that changed meanwhile: not written after all.
    select array_agg(coalesce(g.lost, false) order by o.i)
      into v_lost
      from generate_series(1, v_n) as o(i)
      left join (select coalesce(p_group[e.t], -e.t) as grp, true as lost
                   from (select f.t, count(*) as n
                           from unnest(v_ft, v_fo) as f(t, o)
                          where v_sum[f.t] = 0 and f.o <> v_users[f.t]
                          group by f.t) e
                   left join (select u.t, count(*) as n from unnest(v_ut) as u(t) group by u.t) d on d.t = e.t
                  where coalesce(d.n, 0) < e.n
                  group by 1) g on g.grp = coalesce(p_group[o.i], -o.i);
    if true = any (v_lost) then
        update room_ap a
           set ap_user = f.o
          from unnest(v_ft, v_fd, v_fj, v_fo) as f(t, d, j, o)
          join unnest(v_ut, v_ud, v_uj) as u(t, d, j) on u.t = f.t and u.d = f.d and u.j = f.j
         where v_lost[f.t]
           and a.ap_roomid = p_roomid[f.t] and a.ap_dateid = f.d and a.ap_jiecidm = f.j;
        for v_i in 1 .. v_n loop
            if v_lost[v_i] then
                select greatest(count(*), 1)
                  into v_count
                  from unnest(v_ft) with ordinality as f(t, n)
                  join room_ap a on a.ap_roomid = p_roomid[f.t] and a.ap_dateid = v_fd[f.n]
                                and a.ap_jiecidm = v_fj[f.n]
                 where coalesce(p_group[f.t], -f.t) = coalesce(p_group[v_i], -v_i)
                   and not (a.ap_user in ('', v_users[f.t])
                            or (p_overwrite[f.t] = 1 and a.ap_user = '禁用')
                            or p_overwrite[f.t] = 2);
                v_sum[v_i] := v_count;
            end if;
        end loop;
    end if;

    for v_i in 1 .. v_n loop
        k := v_i;
        taken := v_sum[v_i];
        return next;
    end loop;
end
$$;

-- One checked fill (see room_ap_fill_checked_many): writes only when no
-- target cell is taken for mode p_overwrite, and returns the number of
-- cells found taken (0: written).
create function room_ap_fill_checked(p_roomid integer, p_user varchar, p_day integer, p_start integer,
                                     p_end integer, p_jieci varchar, p_parity integer, p_xueqi integer,
                                     p_overwrite integer)
returns integer
language sql
as $$
    select f.taken
      from room_ap_fill_checked_many(p_xueqi, null, array[p_roomid], array[p_user], array[p_day],
                                     array[p_start], array[p_end], array[p_jieci], array[p_parity],
                                     array[p_overwrite]) f
$$;
