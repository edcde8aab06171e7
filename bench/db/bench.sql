-- Times the timetable functions on the generated campus.  Every figure is
-- the median of several runs in milliseconds (writers: one run, undone
-- afterwards, so each starts from the same data), with its ratio to a bare
-- sequential scan of one semester's cells.  The server runs with its
-- default settings, as for the program, and the session with the settings
-- every program session sets when it connects (src/db/VekSqlOdbc.cpp): no
-- just-in-time compilation, which would otherwise compile a statement
-- whose estimate is large on every call.
\set ON_ERROR_STOP 1
set client_min_messages = warning;
set jit = off;

create unlogged table bench_sem0 as
select a.* from room_ap a join room_xueqi x on x.id = a.ap_roomid where x.room_xueqi = 0;
analyze bench_sem0;

create unlogged table bench_result (pos serial, label text, ms numeric, target_ms numeric);

-- Runs p_setup (untimed), then p_sql, and undoes both; returns the time of
-- p_sql in ms.
create function pg_temp.timed_once(p_setup text, p_sql text) returns numeric
language plpgsql as $$
declare
    v_t0 timestamptz;
    v_ms numeric;
begin
    begin
        if p_setup is not null then
            execute p_setup;
        end if;
        v_t0 := clock_timestamp();
        execute p_sql;
        v_ms := extract(epoch from clock_timestamp() - v_t0) * 1000;
        raise exception using errcode = 'BNCH1', message = v_ms::text;
    exception when sqlstate 'BNCH1' then
        v_ms := sqlerrm::numeric;
    end;
    return v_ms;
end $$;

-- Median of p_runs timed runs after one warm-up run.  A writer timed once
-- (the completion, the rollover) runs without a warm-up: its undone run
-- would leave dead entries in the indexes that the timed run then steps
-- over, which a real run never meets.
create function pg_temp.bench(p_label text, p_sql text, p_runs integer, p_target_ms numeric,
                              p_setup text default null) returns void
language plpgsql as $$
declare
    v_times numeric[] := '{}';
begin
    if p_runs > 1 then
        perform pg_temp.timed_once(p_setup, p_sql);
    end if;
    for i in 1 .. p_runs loop
        v_times := v_times || pg_temp.timed_once(p_setup, p_sql);
    end loop;
    insert into bench_result (label, ms, target_ms)
    select p_label, percentile_cont(0.5) within group (order by t), p_target_ms
      from unnest(v_times) t;
end $$;

\o /dev/null
select count(*) as bench_rooms from room_xueqi where room_xueqi = 0 \gset
select string_agg(jieciid::text, ',' order by showorder) as all_periods from room_jieci \gset
select string_agg(id::text, ',' order by id) as exam_rooms
  from (select id from room_xueqi where room_xueqi = 0 order by id limit 30) e \gset
select max(id) as one_room from (select id from room_xueqi where room_xueqi = 0 and limit_xz = 1000 order by id limit 1) o \gset
select string_agg(building::text, ',') as targets from (select building from building order by building desc limit 5) t \gset

select pg_temp.bench('reference: sequential scan of one semester''s cells',
    $$select count(*), count(*) filter (where ap_user <> '') from bench_sem0$$, 5, null);
-- The day search is written into the query that calls it: the rows are
-- checked for their texts so that the server makes every column the
-- program reads (a bare count would let it skip the cells).
select pg_temp.bench('room_ap_search, one day, no head counts',
    $$select count(*) from room_ap_search('2', 2, 3, '0', -2, '1,2', '', '') r
       where r.ap_user is not null and r.roomname is not null and r.louname is not null$$, 5, 10);
select pg_temp.bench('room_ap_search, one day, head counts 60-120',
    $$select count(*) from room_ap_search('2', 2, 3, '0', -2, '1,2', '60', '120') r
       where r.ap_user is not null and r.roomname is not null and r.louname is not null$$, 5, 10);
select pg_temp.bench('room_ap_search_by_week, weeks 1-18, 2 periods',
    $$select count(*) from room_ap_search_by_week(2, 1, 18, '1,2', 0, -2, 0, 2)$$, 5, 50);
select pg_temp.bench('room_ap_search_by_week, odd weeks 1-18, 2 periods',
    $$select count(*) from room_ap_search_by_week(2, 1, 18, '1,2', 1, -2, 0, 2)$$, 5, 50);
select pg_temp.bench('room_ap_check',
    $$select room_ap_check(0)$$, 3, null);
-- Completing a semester whose rooms were just enabled, as after a
-- rollover: the next semester's rooms are removed (with their cells) and
-- enabled again, under new ids without cells.  (Deleting the cells of the
-- same rooms instead would leave the completion to step over a deleted
-- version of every cell it makes, which no real completion meets.)
select pg_temp.bench('room_ap_makeup of newly enabled rooms',
    $$select room_ap_makeup(1)$$, 1, 20000,
    $$delete from room_xueqi where room_xueqi = 1;
      insert into room_xueqi (room_xueqi, croomid, limit_xz)
      select 1, x.croomid, x.limit_xz from room_xueqi x where x.room_xueqi = 0$$);
select pg_temp.bench('room_ap_hz, all rooms and periods',
    format($$select count(*) from room_ap_hz(1, 0, ',%s', '')$$, :'all_periods'), 3, 1500);
select pg_temp.bench('room_ap_hz, from week 5 on (strings cut to the weeks)',
    format($$select count(*) from room_ap_hz(5, 0, ',%s', '')$$, :'all_periods'), 3, null);
select pg_temp.bench('the same summary aggregated from the cells (former way)',
    format($$select count(*) from tess_usage_summary(null, 1, 0, ',%s', '')$$, :'all_periods'), 1, null);
select pg_temp.bench('room_ap_prefill + room_ap_fill, one room, 20 weeks',
    format($$select count(*) from room_ap_prefill(%1$s, '测试', 2, 1, 20, '3,4', 0, 0, 0);
             select room_ap_fill(%1$s, '测试', 2, 1, 20, '3,4', 0, 0, 0)$$, :one_room), 5, null);
select pg_temp.bench('ex_room_conflict, 30 exam rooms',
    format($$select count(*) from ex_room_conflict('%s', '1,2', 3, 5, 0)$$, :'exam_rooms'), 5, null);
select pg_temp.bench('ex_room_free, 30 exam rooms',
    format($$select count(*) from ex_room_free(2, '%s', '1,2', '%s', 3, 5, 0)$$, :'exam_rooms', :'targets'), 5, null);
select pg_temp.bench('room_data_backup mode 0 (rollover)',
    $$select room_data_backup('bench', 0)$$, 1, 15000);

\o
\pset footer off
select :bench_rooms as rooms, (select count(*) from room_ap)::integer as cells_all_semesters,
       (select count(*) from bench_sem0)::integer as cells_one_semester,
       round(100.0 * (select count(*) from bench_sem0 where ap_user not in ('', '禁用'))
             / (select count(*) from bench_sem0)) as "used %";
select label as measure, round(ms, 1) as ms,
       round(ms / (select ms from bench_result where pos = 1), 1) as "x reference",
       coalesce(target_ms::text, '') as "target ms",
       case when target_ms is null then '' when ms <= target_ms then 'ok' else 'TOO SLOW' end as verdict
  from bench_result order by pos;
