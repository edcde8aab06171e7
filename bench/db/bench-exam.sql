-- Times the exam wizard's functions on the generated campus, in the same
-- psql session as bench.sql (it uses that file's pg_temp.bench and
-- bench_result).  An exam in 100 rooms of the first buildings on Wednesday
-- of week 5, periods 1 and 2, with replacement rooms taken from the last
-- five buildings.
\set ON_ERROR_STOP 1
set client_min_messages = warning;

\o /dev/null
select string_agg(id::text, ',' order by id) as exam100
  from (select id from room_xueqi where room_xueqi = 0 order by id limit 100) e \gset
select string_agg(building::text, ',') as exam_targets
  from (select building from building order by building desc limit 5) t \gset

create unlogged table bench_exam_first (pos integer);
insert into bench_exam_first select coalesce(max(pos), 0) + 1 from bench_result;

select pg_temp.bench('ex_room_conflict, 100 exam rooms, 2 periods',
    format($$select count(*) from ex_room_conflict('%s', '1,2', 3, 5, 0)$$, :'exam100'), 5, 50);
select pg_temp.bench('ex_room_free, 100 exam rooms, 2 periods',
    format($$select count(*) from ex_room_free(2, '%s', '1,2', '%s', 3, 5, 0)$$, :'exam100', :'exam_targets'), 5, 50);
select pg_temp.bench('ex_room_single_free, 100 exam rooms, 1 period',
    format($$select count(*) from ex_room_single_free(1, 3, 5, 0, '%s', '%s')$$, :'exam_targets', :'exam100'), 5, 50);

-- What the wizard sends for an exchange of 100 displaced arrangements, one
-- statement each as the program sends them: every arrangement of the exam
-- rooms in periods 1 and 2 (the first 100) moves to its own free room of
-- that period, or is suspended when none is left; then the exam goes into
-- its rooms with one history entry per building.
select pg_temp.bench('exchange of 100 displaced arrangements (whole wizard run)',
    format($$
    with displaced as (
        select c.roomname, c.ap_user, 1 + (c.ord - 1) %% 2 as period,
               row_number() over (partition by 1 + (c.ord - 1) %% 2 order by c.ord) as n
          from ex_room_conflict('%1$s', '1,2', 3, 5, 0) with ordinality c(roomname, zws, id, ap_user, ord)
         where c.ap_user <> ''
         order by c.ord
         limit 100
    ), free as (
        select 1 as period, f.roomtext, f.id, row_number() over (order by f.roomtext) as n
          from ex_room_single_free(1, 3, 5, 0, '%2$s', '%1$s') f
        union all
        select 2, f.roomtext, f.id, row_number() over (order by f.roomtext)
          from ex_room_single_free(2, 3, 5, 0, '%2$s', '%1$s') f
    )
    select count(ex_room_exchange(d.roomname, d.ap_user, coalesce(split_part(f.roomtext, '|', 1), ''),
                                  case when f.id is null then '停课' else d.period::varchar end,
                                  (array['第一节', '第二节'])[d.period], 3, 5, 0, coalesce(f.id, 0)))
      from displaced d left join free f on f.period = d.period and f.n = d.n;
    select ex_room_fill('%1$s', '1,2', '期末考试', 3, 5, 0);
    select count(tessarium_lend_history_update(3, g.rooms, '第5周星期3,  2026年01月01日第一节,第二节', '', '期末考试'))
      from (select (b.louname || string_agg(r.room, ',' order by v.roomname))::varchar as rooms
              from view_tessarium v join room r on r.roomid = v.croomid join building b on b.building = r.building
             where v.room_xueqi = 0 and v.id = any (tess_int_list('%1$s'))
             group by b.louname) g$$, :'exam100', :'exam_targets'), 3, 2000);

\o
select count(*) filter (where ap_user <> '')::integer as "arrangements in the exam rooms (the exchange takes 100)"
  from ex_room_conflict(:'exam100', '1,2', 3, 5, 0);
select label as measure, round(ms, 1) as ms, target_ms as "target ms",
       case when ms <= target_ms then 'ok' else 'TOO SLOW' end as verdict
  from bench_result where pos >= (select pos from bench_exam_first) order by pos;
drop table bench_exam_first;
