-- The timetable import's write: the meetings of a file are loaded in
-- batches into a temporary table of the session (tess_import_load) and then
-- written together (tess_import_write), all in the import's transaction.
-- The temporary tables are dropped when the transaction ends.

-- Adds meetings to the import's table: meeting k (the caller's number) in
-- room p_roomid[k] (per-semester id), weekday p_day[k], weeks and period
-- ids as lists "1,2,3", text p_user[k], and p_overwrite[k]: 0 free cells
-- (and cells that already hold its text) only, 2 every cell (the user chose
-- to overwrite the conflicts he saw).  Returns the meetings loaded so far.
create function tess_import_load(p_k integer[], p_roomid integer[], p_day integer[], p_weeks varchar[],
                                 p_jieci varchar[], p_user varchar[], p_overwrite integer[])
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_n integer := coalesce(cardinality(p_k), 0);
begin
    if coalesce(cardinality(p_roomid), 0) <> v_n or coalesce(cardinality(p_day), 0) <> v_n
       or coalesce(cardinality(p_weeks), 0) <> v_n or coalesce(cardinality(p_jieci), 0) <> v_n
       or coalesce(cardinality(p_user), 0) <> v_n or coalesce(cardinality(p_overwrite), 0) <> v_n then
        raise exception '导入的参数个数不一致' using errcode = '22023';
    end if;
    if to_regclass('pg_temp.tess_import_meeting') is null then
        create temporary table tess_import_meeting (
            k         integer primary key,
            roomid    integer not null,
            day       integer not null check (day between 1 and 7),
            weeks     integer[] not null,
            jieci     integer[] not null,
            usr       varchar not null,
            overwrite integer not null check (overwrite in (0, 2))
        ) on commit drop;
    end if;
    -- The lists the program sends are plain "1,2,3": those are read in
    -- one step; any other list goes through the readers of every writer,
    -- which read it as they do or refuse it with their message.
    insert into tess_import_meeting (k, roomid, day, weeks, jieci, usr, overwrite)
    select m.k, m.r, m.d,
           case when m.w ~ '^[0-9]{1,9}(,[0-9]{1,9})*$' then string_to_array(m.w, ',')::integer[]
                else tess_int_list(m.w) end,
           case when m.j ~ '^[0-9]{1,9}(,[0-9]{1,9})*$' then string_to_array(m.j, ',')::integer[]
                else tess_period_list(m.j) end,
           coalesce(m.u, ''), m.o
      from unnest(p_k, p_roomid, p_day, p_weeks, p_jieci, p_user, p_overwrite) as m(k, r, d, w, j, u, o);
    -- Every period named must exist (refused as the period reader does).
    perform tess_period_list(d.j::varchar)
       from (select distinct j from unnest(p_jieci) as l(j)) d
      where exists (select 1 from unnest(string_to_array(d.j, ',')) as i(item)
                     where btrim(i.item) ~ '^[0-9]{1,9}$'
                       and not exists (select 1 from room_jieci r where r.jieciid = btrim(i.item)::integer));
    return (select count(*) from tess_import_meeting);
end
$$;

-- Writes the loaded meetings into semester p_xueqi.  Every meeting is
-- written whole or not at all: a meeting with overwrite 0 whose cells hold
-- another text, or are closed slots, is not written and reports the cells
-- found taken.  The rooms are locked in one statement, in the order of
-- their ids, and missing cells made; the cells are read once, in the order
-- of the timetable's key, and then written in one statement, each only
-- while it still holds what was read (compare and set).  A meeting that
-- lost a cell to another session in between is put back and counts as
-- taken.  With p_whole the arrangements the import displaces (another text
-- in a cell a meeting overwrites) are removed whole: every other cell of
-- that text in the same room and weekday is emptied too, except cells the
-- import writes.
--
-- Every step is one statement over all meetings; the cells are visited in
-- key order, so the timetable's pages are read and written once each, in
-- sequence, however the file orders its meetings.
--
-- One row per meeting: k, the cells found taken (0: written) and the cells
-- it changed (0 with 0 taken: the timetable already held it).  The
-- displaced arrangements are left in tess_import_displaced (see
-- tess_import_displaced_list).
create function tess_import_write(p_xueqi integer, p_whole boolean)
returns table (k integer, taken integer, changed integer)
language plpgsql
security definer
set search_path = public, pg_temp
-- Some hundred thousand cells are sorted, hashed and grouped at once: in
-- memory, not in temporary files.
set work_mem = '64MB'
set jit = off
as $$
#variable_conflict use_column
declare
    v_weeks   integer := tess_weekcount(p_xueqi);
    v_missing integer;
    v_tids    tid[];
begin
    if to_regclass('pg_temp.tess_import_meeting') is null then
        return;
    end if;
    analyze tess_import_meeting;
    -- Each distinct text once, with the check of every other writer of
    -- user texts (width, blanks only, never "禁用").
    perform tess_check_lender_text(u)
       from (select distinct m.usr from tess_import_meeting m) as d(u);

    -- The rooms, locked in one statement in the order of their ids, so that
    -- two writers lock them alike.  A room no longer in the semester is
    -- refused with the message of the single lock.
    perform 1
       from room_xueqi x
      where x.room_xueqi = p_xueqi and x.id in (select m.roomid from tess_import_meeting m)
      order by x.id
        for key share;
    select d.r into v_missing
      from (select distinct m.roomid as r from tess_import_meeting m) d
     where not exists (select 1 from room_xueqi x where x.id = d.r and x.room_xueqi = p_xueqi)
     order by 1
     limit 1;
    if found then
        perform tess_lock_room(v_missing, p_xueqi);
    end if;

    -- Every target cell as it is now (null: no such cell yet) with its
    -- place in the table, in key order.  Each cell is looked up by the
    -- key, whatever the statistics say of the tables.
    if to_regclass('pg_temp.tess_import_cell') is not null then
        drop table tess_import_cell;
    end if;
    create temporary table tess_import_cell on commit drop as
    select c.k, c.roomid, c.dateid, c.jiecidm, a.ap_user::varchar as old, a.ctid as tid
      from (select m.k, m.roomid, w * 10 + m.day as dateid, j as jiecidm
              from tess_import_meeting m
             cross join unnest(m.weeks) as w
             cross join unnest(m.jieci) as j
             where w between 1 and v_weeks
             order by 2, 3, 4) c
      left join lateral (select x.ap_user, x.ctid from room_ap x
                          where x.ap_roomid = c.roomid and x.ap_dateid = c.dateid and x.ap_jiecidm = c.jiecidm
                          limit 1) a   -- one look-up by the key per cell, never a scan of the table
        on true;
    if exists (select 1 from tess_import_cell c where c.old is null) then
        insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
        select distinct c.roomid, c.dateid, c.jiecidm, tess_empty_state(x.limit_xz)
          from tess_import_cell c
          join room_xueqi x on x.id = c.roomid
         where c.old is null
        on conflict do nothing;
        update tess_import_cell c
           set old = a.ap_user, tid = a.ctid
          from room_ap a
         where c.old is null
           and a.ap_roomid = c.roomid and a.ap_dateid = c.dateid and a.ap_jiecidm = c.jiecidm;
    end if;
    analyze tess_import_cell;

    -- Per meeting: the cells found taken, and the cells still to write.
    if to_regclass('pg_temp.tess_import_result') is not null then
        drop table tess_import_result;
    end if;
    create temporary table tess_import_result on commit drop as
    select m.k, coalesce(c.taken, 0)::integer as taken, coalesce(c.todo, 0)::integer as todo, 0 as changed
      from tess_import_meeting m
      left join (select c.k,
                        count(*) filter (where not (m.overwrite = 2 or c.old in ('', m.usr))) as taken,
                        count(*) filter (where c.old <> m.usr) as todo
                   from tess_import_cell c
                   join tess_import_meeting m on m.k = c.k
                  group by c.k) c on c.k = m.k;
    alter table tess_import_result add primary key (k);
    analyze tess_import_result;

    -- The cells to write: those of the meetings with nothing taken that do
    -- not hold the meeting's text yet, in the order of the table, with the
    -- text each held when read.
    if to_regclass('pg_temp.tess_import_todo') is not null then
        drop table tess_import_todo;
    end if;
    create temporary table tess_import_todo on commit drop as
    select c.roomid, c.dateid, c.jiecidm, c.k, c.old, m.usr, c.tid
      from tess_import_cell c
      join tess_import_result r on r.k = c.k
      join tess_import_meeting m on m.k = c.k
     where r.taken = 0 and c.old <> m.usr;
    analyze tess_import_todo;

    -- The arrangements that lose cells: another text in a cell that a
    -- meeting written over everything takes.
    if to_regclass('pg_temp.tess_import_displaced') is not null then
        drop table tess_import_displaced;
    end if;
    create temporary table tess_import_displaced on commit drop as
    select t.roomid, t.dateid % 10 as day, t.old as usr, t.dateid, t.jiecidm, true as taken
      from tess_import_todo t
     where t.old not in ('', '禁用');

    -- The write: one statement, each cell found where it was read and only
    -- while it still holds what was read.  A cell another session changed
    -- meanwhile has moved (a changed row is a new row version) and is not
    -- written: its meeting counts a cell short and is put back below.
    -- The rows are fetched by their places, in the order of the table.
    v_tids := array(select t.tid from tess_import_todo t order by t.tid);
    with w as (
        update room_ap a
           set ap_user = t.usr
          from tess_import_todo t
         where a.ctid = any (v_tids) and a.ctid = t.tid
           and a.ap_roomid = t.roomid and a.ap_dateid = t.dateid and a.ap_jiecidm = t.jiecidm
           and a.ap_user = t.old
        returning t.k
    )
    update tess_import_result r
       set changed = w.n
      from (select w.k, count(*)::integer as n from w group by w.k) w
     where r.k = w.k;

    -- Meetings that lost a cell meanwhile: their cells written go back.
    if exists (select 1 from tess_import_result r where r.taken = 0 and r.changed < r.todo) then
        update room_ap a
           set ap_user = t.old
          from tess_import_todo t
          join tess_import_result r on r.k = t.k
         where r.taken = 0 and r.changed < r.todo
           and a.ap_roomid = t.roomid and a.ap_dateid = t.dateid and a.ap_jiecidm = t.jiecidm
           and a.ap_user = t.usr;
        delete from tess_import_displaced d
         using tess_import_todo t, tess_import_result r
         where r.k = t.k and r.taken = 0 and r.changed < r.todo
           and d.roomid = t.roomid and d.dateid = t.dateid and d.jiecidm = t.jiecidm;
        update tess_import_result r
           set taken = greatest(1, (select count(*)
                                      from tess_import_cell c
                                      join tess_import_meeting m on m.k = c.k
                                      join room_ap a on a.ap_roomid = c.roomid and a.ap_dateid = c.dateid
                                                    and a.ap_jiecidm = c.jiecidm
                                     where c.k = r.k and not (m.overwrite = 2 or a.ap_user in ('', m.usr)))),
               changed = 0
         where r.taken = 0 and r.changed < r.todo;
    end if;

    if p_whole then
        -- The rest of each displaced arrangement: its text in the same room
        -- and weekday, in cells the import does not write.
        insert into tess_import_displaced (roomid, day, usr, dateid, jiecidm, taken)
        select a.ap_roomid, a.ap_dateid % 10, a.ap_user, a.ap_dateid, a.ap_jiecidm, false
          from (select distinct d.roomid, d.day, d.usr from tess_import_displaced d) g
          join room_ap a on a.ap_roomid = g.roomid and a.ap_user = g.usr and a.ap_dateid % 10 = g.day
         where not exists (select 1 from tess_import_cell c
                            where c.roomid = a.ap_roomid and c.dateid = a.ap_dateid and c.jiecidm = a.ap_jiecidm);
        update room_ap a
           set ap_user = tess_empty_state(x.limit_xz)
          from tess_import_displaced d
          join room_xueqi x on x.id = d.roomid
         where a.ap_roomid = d.roomid and a.ap_dateid = d.dateid and a.ap_jiecidm = d.jiecidm
           and a.ap_user = d.usr;
    end if;

    return query select r.k, r.taken, r.changed from tess_import_result r order by r.k;
end
$$;

-- The arrangements the last tess_import_write of this transaction displaced:
-- room (per-semester id), weekday, text, and the cells it lost (day ids and
-- period ids, one row per cell): taken by the import's meetings, or (with
-- p_whole) emptied as the rest of the arrangement.
create function tess_import_displaced_list()
returns table (roomid integer, day integer, usr varchar, dateid integer, jiecidm integer, taken boolean)
language plpgsql
security definer
set search_path = public, pg_temp
as $$
#variable_conflict use_column
begin
    if to_regclass('pg_temp.tess_import_displaced') is null then
        return;
    end if;
    return query select d.roomid, d.day, d.usr::varchar, d.dateid, d.jiecidm, d.taken
                   from tess_import_displaced d
                  order by d.roomid, d.day, d.usr, d.dateid, d.jiecidm;
end
$$;

-- Refreshes the statistics of the timetable and of its kept usage rows
-- (which the preview reads) after a large import, so that the next
-- preview is planned for the rows as they are now.
create function tess_import_analyze()
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    analyze room_ap;
    analyze room_ap_usage;
end
$$;
