-- The finished usage of every room, weekday and period of the timetable,
-- kept up to date as cells are written, so that the arrangement summary
-- reads one row per group instead of aggregating a semester's cells.
--
-- A row exists for each (per-semester room id, weekday, period) with at
-- least one used or closed cell (ap_user <> ''):
--   users      the distinct cell texts, by first week,
--   weeks      their week sets (bit w set for week w, weeks 0..62),
--   all_weeks  the union of the week sets,
--   usage      the usage string of weeks 1 and later, as the summary shows
--              it: "数学系(1-9,12)英语系(10-11)" (see tess_week_ranges).
-- A group without such a row is free.  The summary uses `usage` as it is
-- when every week of all_weeks lies in the weeks it shows, and otherwise
-- rewrites the string from users and weeks.
--
-- The rows are changed by statement triggers on room_ap, from the cells
-- each statement inserted, updated or deleted (its transition tables):
-- the rows never read the timetable itself, so a write costs as much as
-- the cells it changes, whoever writes and through whatever statement.
create table room_ap_usage (
    ap_roomid  integer   not null,
    ap_day     smallint  not null,
    ap_jiecidm integer   not null,
    users      varchar[] not null,
    weeks      bigint[]  not null,
    all_weeks  bigint    not null,
    usage      varchar   not null,
    primary key (ap_roomid, ap_day, ap_jiecidm)
);

-- The search by weeks reads the rows of one weekday and a few periods for
-- every room of a semester: one range each.
create index room_ap_usage_by_day on room_ap_usage (ap_day, ap_jiecidm, ap_roomid) include (all_weeks);

-- Applying a statement's cells to the usage rows takes two steps, so that
-- the cells (millions when a semester is completed) are read only once.
--
-- First the delta: the statement that reads the cells of `p_cells` (a query
-- giving ap_roomid, ap_dateid, ap_jiecidm, ap_user and sign: -1 for a cell
-- text that went away, +1 for one that came) once and gathers, per group
-- (room, weekday, period) and text, the weeks that went and those that
-- came, into one array (null when no used cell changed).  The trigger
-- function runs it itself: a statement trigger's transition tables are
-- visible only to that function's own queries.
create type tess_usage_change as (
    ap_roomid  integer,
    ap_day     smallint,
    ap_jiecidm integer,
    ap_user    varchar,
    gone       bigint,   -- weeks that went, as bits
    came       bigint    -- weeks that came
);

create function tess_usage_delta(p_cells varchar)
returns varchar
language sql
immutable
as $$
    select format($sql$
    select array_agg(row(d.ap_roomid, d.ap_day, d.ap_jiecidm, d.ap_user, d.gone, d.came)::tess_usage_change)
      from (select c.ap_roomid, (c.ap_dateid %% 10)::smallint as ap_day, c.ap_jiecidm, c.ap_user::varchar as ap_user,
                   coalesce(bit_or(1::bigint << (c.ap_dateid / 10)) filter (where c.sign < 0), 0) as gone,
                   coalesce(bit_or(1::bigint << (c.ap_dateid / 10)) filter (where c.sign > 0), 0) as came
              from (%s) c
             where c.ap_user <> '' and c.ap_dateid / 10 < 63
             group by 1, 2, 3, 4) d
    $sql$, p_cells)
$$;

-- Then the merge: per group and text the week set loses the weeks that
-- went and gains those that came; the groups touched are rewritten, and
-- those left without any text removed.  The rows of the groups touched are
-- read by their key.  The statement is planned for the delta at hand (it
-- is executed with the arrays as values), so a lending's few groups and a
-- completed semester's thousands each get a fitting plan.
create function tess_usage_merge(p_changes tess_usage_change[])
returns void
language plpgsql
as $$
begin
    execute $sql$
    with delta as (
        select * from unnest($1) as d
    ),
    touched as (
        select distinct d.ap_roomid, d.ap_day, d.ap_jiecidm from delta d
    ),
    before as (
        select t.ap_roomid, t.ap_day, t.ap_jiecidm, e.ap_user, e.weeks
          from touched t
         cross join lateral (
                select u.users, u.weeks from room_ap_usage u
                 where u.ap_roomid = t.ap_roomid and u.ap_day = t.ap_day and u.ap_jiecidm = t.ap_jiecidm) u
         cross join unnest(u.users, u.weeks) as e(ap_user, weeks)
    ),
    after as (
        select ap_roomid, ap_day, ap_jiecidm, ap_user,
               (coalesce(b.weeks, 0) & ~coalesce(d.gone, 0)) | coalesce(d.came, 0) as weeks
          from before b
          full join delta d using (ap_roomid, ap_day, ap_jiecidm, ap_user)
    ),
    masks as materialized (
        -- few distinct week sets: write each one once
        select m.weeks, tess_week_ranges(m.weeks) as list
          from (select distinct a.weeks from after a where a.weeks <> 0) m
    ),
    rows as (
        select a.ap_roomid, a.ap_day, a.ap_jiecidm,
               array_agg(a.ap_user order by a.weeks & -a.weeks) as users,
               array_agg(a.weeks order by a.weeks & -a.weeks) as weeks,
               bit_or(a.weeks) as all_weeks,
               coalesce(string_agg(a.ap_user || '(' || m.list || ')', ''
                                   order by (a.weeks & ~1::bigint) & -(a.weeks & ~1::bigint))
                            filter (where a.weeks & ~1::bigint <> 0), '') as usage
          from after a
          join masks m on m.weeks = a.weeks
         group by a.ap_roomid, a.ap_day, a.ap_jiecidm
    ),
    emptied as (
        delete from room_ap_usage u
         using touched t
         where t.ap_roomid = u.ap_roomid and t.ap_day = u.ap_day and t.ap_jiecidm = u.ap_jiecidm
           and not exists (select 1 from rows r
                            where r.ap_roomid = t.ap_roomid and r.ap_day = t.ap_day and r.ap_jiecidm = t.ap_jiecidm)
    )
    insert into room_ap_usage as u (ap_roomid, ap_day, ap_jiecidm, users, weeks, all_weeks, usage)
    select r.ap_roomid, r.ap_day, r.ap_jiecidm, r.users, r.weeks, r.all_weeks, r.usage from rows r
    on conflict (ap_roomid, ap_day, ap_jiecidm) do update
       set users = excluded.users, weeks = excluded.weeks, all_weeks = excluded.all_weeks, usage = excluded.usage
    $sql$ using p_changes;
end
$$;

-- The trigger function: runs as its owner, so the rows are kept whoever
-- writes the cells (the writing functions, or the program's direct
-- statements under a clerk's role).
create function room_ap_usage_keep()
returns trigger
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_changes tess_usage_change[];
begin
    -- The rows of a room are read and rewritten by one statement at a time:
    -- each statement's trigger first locks its rooms (writers of cells hold
    -- only key share locks, which this lock leaves alone) and then reads
    -- the rows afresh, so two clerks writing cells of one room, day and
    -- period never build the row from the same old state and lose one
    -- another's change.  The rooms locked are those of the used cells
    -- written or removed, the only ones whose rows change (completing a
    -- semester writes millions of free cells and a few closed ones).
    -- The changed cells are read once, into the delta; a statement that
    -- changes no used cell ends there.
    if tg_op = 'INSERT' then
        execute tess_usage_delta('select n.*, 1 as sign from tess_new_cells n')
           into v_changes;
    elsif tg_op = 'DELETE' then
        -- Cells of rooms without usage rows change none: a statement that
        -- empties whole rooms (the semester rollover) removes their rows
        -- itself, in one statement, before it deletes their cells.
        -- (Rooms first, then one look at the rows of each: the rows just
        -- removed stay in the index until vacuumed, and a look per cell
        -- would step over them again and again.)
        if not exists (select 1
                         from (select distinct o.ap_roomid from tess_old_cells o where o.ap_user <> '') d
                        where exists (select 1 from room_ap_usage u where u.ap_roomid = d.ap_roomid)) then
            return null;
        end if;
        execute tess_usage_delta('select o.*, -1 as sign from tess_old_cells o')
           into v_changes;
    elsif tg_op = 'UPDATE' then
        execute tess_usage_delta('select o.*, -1 as sign from tess_old_cells o
                                  union all select n.*, 1 as sign from tess_new_cells n')
           into v_changes;
    else
        truncate room_ap_usage;
        return null;
    end if;
    if v_changes is null then
        return null;
    end if;
    perform 1 from room_xueqi x where x.id in (select c.ap_roomid from unnest(v_changes) c)
      order by x.id for no key update;
    perform tess_usage_merge(v_changes);
    return null;
end
$$;

create trigger room_ap_usage_insert
    after insert on room_ap referencing new table as tess_new_cells
    for each statement execute function room_ap_usage_keep();
create trigger room_ap_usage_update
    after update on room_ap referencing old table as tess_old_cells new table as tess_new_cells
    for each statement execute function room_ap_usage_keep();
create trigger room_ap_usage_delete
    after delete on room_ap referencing old table as tess_old_cells
    for each statement execute function room_ap_usage_keep();
create trigger room_ap_usage_truncate
    after truncate on room_ap
    for each statement execute function room_ap_usage_keep();

-- Builds every usage row again from the cells (for a database whose cells
-- were written with the triggers disabled, e.g. by a data-only restore).
create function room_ap_usage_rebuild()
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_changes tess_usage_change[];
begin
    truncate room_ap_usage;
    execute tess_usage_delta('select a.*, 1 as sign from room_ap a')
       into v_changes;
    if v_changes is not null then
        perform tess_usage_merge(v_changes);
    end if;
end
$$;
